// text_table_test.cpp -- the text file grammar and the lookups of the caption table
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "support.h"
#include "text/text_table.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// name is also the test name through case_name, and file is the raw bytes handed to the reader.
struct TextFileCase {
    const char *name;
    std::string file;
    Entries entries;  // every stored entry, in slot order
};

// Each case shows one rule of the grammar. The expected values show that a line end inside or
// before a value becomes one space, with CR LF counting as one. Text outside brackets and carets
// is skipped, and an entry the file cuts off is dropped.
const TextFileCase text_file_cases[] = {
    {"spaces after the key skipped, before the end kept", "[quit]   Quit ^", {{"quit", "Quit "}}},
    {"a line end before the value becomes a space", "[quit]\nQuit^", {{"quit", " Quit"}}},
    {"a value over two lines", "[hello]Hello\nWorld^", {{"hello", "Hello World"}}},
    {"CR LF counts as one line end", "[hello]Hello\r\nWorld^\r\n", {{"hello", "Hello World"}}},
    {"line ends and spaces inside a key belong to it", "[a b\nc]x^", {{"a b\nc", "x"}}},
    {"an empty value", "[x]^", {{"x", ""}}},
    {"comment and bracket signs inside a value", "[v]a # b [c] d^", {{"v", "a # b [c] d"}}},
    {"comment between entries", "# [no]x^\n[yes]y^", {{"yes", "y"}}},
    {"comment right after an entry", "[a]1^# [b]2^\n[c]3^", {{"a", "1"}, {"c", "3"}}},
    {"anything else between entries is skipped", "junk ]^ \n\n[a]1^ more junk [b]2^", {{"a", "1"}, {"b", "2"}}},
    {"duplicate keys take two slots", "[ver]one^[ver]two^", {{"ver", "one"}, {"ver", "two"}}},
    {"file ending in a comment", "[a]1^\n# no line end", {{"a", "1"}}},
    {"file ending in a key", "[a]1^[unfinished", {{"a", "1"}}},
    {"file ending after a key", "[a]1^[b]   ", {{"a", "1"}}},
    {"file ending in a value", "[a]1^[b]no end", {{"a", "1"}}},
    {"Latin-1 bytes pass through", "[e]caf\xe9^", {{"e", "caf\xe9"}}},
};

class TextFileGrammar : public ::testing::TestWithParam<TextFileCase> {};

TEST_P(TextFileGrammar, StoresTheExpectedEntries)
{
    const TextFileCase &c = GetParam();
    TextTable table;
    // The table is cleared first, so no used flag is left from another test and only entries from
    // this file are counted.
    clear_text_table(table);
    // fmemopen reads the string as a file, so the grammar is tested without the disk; read mode
    // never writes through the cast-away const.
    FILE *file = fmemopen((void *)c.file.data(), c.file.size(), "r");
    ASSERT_NE(file, nullptr);
    read_text_entries(table, file);
    fclose(file);
    Entries stored;
    // Reading stops at the first unused slot, so the expected entries must fill the slots from 0
    // without gaps.
    for (int i = 0; i < TEXT_TABLE_SLOTS && table.used[i]; i++)
        stored.push_back({table.keys[i], table.values[i]});
    EXPECT_EQ(stored, c.entries) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileGrammar, ::testing::ValuesIn(text_file_cases),
                         case_name<TextFileCase>);

// ScratchDir makes relative text paths land in a fresh folder. The guards begin each test with
// debug_mode off and language "XX" and restore both afterwards.
class TextLookup : public ::testing::Test {
protected:
    ScratchDir dir;
    Restore<bool> debug_guard{debug_mode, false};
    Restore<std::string> language_guard{language, "XX"};
};

TEST_F(TextLookup, LoadsFromTheLanguageFolderAndAnswersByExactKey)
{
    language = "SW";
    dir.write("system/text/SW/title.txt", "# title\n[quit]Avsluta^\n[ver]Version^\n[ver]second^\n[x]^\n");
    load_text_table(screen_text, "title");
    EXPECT_EQ(get_text(screen_text, "quit"), "Avsluta");
    EXPECT_EQ(get_text(screen_text, "ver"), "Version") << "the first of two entries answers";
    // With debug_mode on, a missing key answers "!Error!"; with it off, the last check shows the
    // same miss answering an empty string.
    debug_mode = true;
    EXPECT_EQ(get_text(screen_text, "Quit"), "!Error!") << "keys are case-sensitive";
    EXPECT_EQ(get_text(screen_text, "x"), "") << "an empty value is no error";
    // Four entries fill slots 0 to 3, so the empty key matches unused slot 4, whose value is
    // empty.
    EXPECT_EQ(get_text(screen_text, ""), "") << "an empty key finds the first free slot";
    debug_mode = false;
    EXPECT_EQ(get_text(screen_text, "missing"), "");
}

// Slot numbers as other modules see them: the first of two equal keys, and free slots compared too.
TEST_F(TextLookup, FindsTheFirstSlotHoldingTheKey)
{
    clear_text_table(screen_text);
    // Slots 0 to 3 get quit, ver, ver and " quit", the leading space making it a different key.
    for (const char *key : {"quit", "ver", "ver", " quit"})
        add_text_entry(screen_text, key, "value");
    const struct {
        const char *key;
        int slot;
    } cases[] = {{"quit", 0}, {"ver", 1}, {" quit", 3}, {"Quit", -1}, {"quit ", -1}, {"", 4}};
    for (const auto &c : cases)
        EXPECT_EQ(find_text_entry(screen_text, c.key), c.slot) << "key \"" << c.key << "\"";
}

TEST_F(TextLookup, ReloadingReplacesTheWholeTable)
{
    language = "EN";
    dir.write("system/text/EN/a.txt", "[one]1^[two]2^");
    dir.write("system/text/EN/b.txt", "[three]3^");
    load_text_table(screen_text, "a");
    // Loading b clears what a put in, so "one" is missing afterwards.
    load_text_table(screen_text, "b");
    debug_mode = true;
    EXPECT_EQ(get_text(screen_text, "one"), "!Error!");
    EXPECT_EQ(get_text(screen_text, "three"), "3");
}

TEST_F(TextLookup, The501stEntryIsDropped)
{
    language = "EN";
    std::string file;
    // The file holds k0 to k500; the expectations show k0 to k499 filling the table, k500 finding
    // no slot, and any further add answering -1.
    for (int i = 0; i < 501; i++)
        file += "[k" + std::to_string(i) + "]v" + std::to_string(i) + "^\n";
    dir.write("system/text/EN/many.txt", file);
    load_text_table(screen_text, "many");
    debug_mode = true;
    EXPECT_EQ(get_text(screen_text, "k499"), "v499");
    EXPECT_EQ(get_text(screen_text, "k500"), "!Error!");
    EXPECT_EQ(add_text_entry(screen_text, "more", "x"), -1);
}

TEST_F(TextLookup, AMissingFileEndsTheProgramWithItsPath)
{
    language = "DU";
    // The process is expected to exit with 255; only the last dot is escaped in the pattern, so
    // the others match any character.
    EXPECT_FATAL(load_text_table(screen_text, "title"), 255,
                 "Cannot find the system/text/DU/title.txt file.  Check and make sure that it is present\\.");
    // A folder in the file's place would open and read as an empty table.
    std::filesystem::create_directories("system/text/DU/title.txt");
    // The second check expects the same message with a folder at the file's path.
    EXPECT_FATAL(load_text_table(screen_text, "title"), 255,
                 "Cannot find the system/text/DU/title.txt file.  Check and make sure that it is present\\.");
}

}  // namespace
