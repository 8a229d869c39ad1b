// settings_fuzz.cpp -- feeds arbitrary bytes to the settings reader
#include <cctype>

#include "core/settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    windowed_mode = false;
    debug_mode = false;
    language = "XX";

    FILE *file = open_input(data, size);
    parse_settings(file);
    fclose(file);

    // The language is one whole word, cut at the reader's word limit.
    FUZZ_CHECK(!language.empty() && (int)language.size() <= SETTINGS_WORD_MAX);
    for (char c : language)
        FUZZ_CHECK(!isspace((unsigned char)c));
    return 0;
}
