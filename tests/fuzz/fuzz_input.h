// fuzz_input.h -- hands a fuzzer's bytes to the readers as the open file they expect
#ifndef QB_FUZZ_INPUT_H
#define QB_FUZZ_INPUT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A read-only stream over the bytes, NUL bytes and all; the bytes are never written.
inline FILE *open_input(const uint8_t *data, size_t size)
{
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!file)
        abort();
    return file;
}

// A broken promise of the reader under test: libFuzzer keeps the input that shows it.
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) { \
            fprintf(stderr, "check failed: %s\n", #condition); \
            abort(); \
        } \
    } while (0)

#endif
