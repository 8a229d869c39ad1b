// text_table_fuzz.cpp -- feeds arbitrary bytes to the text table reader
#include "fuzz_input.h"
#include "text/text_table.h"

static TextTable table;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    clear_text_table(table);
    FILE *file = open_input(data, size);
    read_text_entries(table, file);
    fclose(file);

    // Entries fill the slots from slot 0 without gaps; a key ends at its "]", a value at its
    // "^", and line ends inside a value have become spaces.
    int used = 0;
    while (used < TEXT_TABLE_SLOTS && table.used[used])
        used++;
    for (int i = 0; i < TEXT_TABLE_SLOTS; i++) {
        FUZZ_CHECK(table.used[i] == (i < used));
        FUZZ_CHECK(table.keys[i].find(']') == std::string::npos);
        FUZZ_CHECK(table.values[i].find('^') == std::string::npos);
        FUZZ_CHECK(table.values[i].find('\n') == std::string::npos);
    }
    if (used > 0)
        FUZZ_CHECK(get_text(table, table.keys[0]) == table.values[0]);
    return 0;
}
