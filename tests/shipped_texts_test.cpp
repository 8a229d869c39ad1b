// shipped_texts_test.cpp -- every shipped text file of every language holds each caption its screen asks for, and it fits
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support.h"
#include "text/font.h"
#include "text/text_table.h"

namespace {

// A caption and the room its screen gives it: one line of at most `room` pixels, or, for
// wrapped text, min_lines to max_lines lines wrapped at `room`.
struct Caption {
    const char *key;
    int font;
    int room;
    int min_lines;
    int max_lines;
};

struct ShippedFile {
    const char *name;
    std::vector<Caption> captions;
};

// Captions on the 256-pixel buttons keep clear of their rims with 220 pixels, on the
// 112-pixel buttons with 96.
const ShippedFile SHIPPED_FILES[] = {
    {"title",
     {{"welcome", FONT_MEDIUM, 272, 2, 4}, {"campaign", FONT_LARGE, 220, 1, 1}, {"multi", FONT_LARGE, 220, 1, 1},
      {"tutorial", FONT_LARGE, 220, 1, 1}, {"editor", FONT_LARGE, 220, 1, 1}, {"options", FONT_LARGE, 220, 1, 1},
      {"help", FONT_LARGE, 220, 1, 1}, {"quit", FONT_LARGE, 220, 1, 1}, {"ver", FONT_SMALL, 200, 1, 1}}},
    {"map_editor",
     {{"prop_ed", FONT_LARGE, 220, 1, 1}, {"save", FONT_LARGE, 220, 1, 1}, {"restore", FONT_LARGE, 220, 1, 1},
      {"faction_ed", FONT_LARGE, 220, 1, 1}, {"prep_ed", FONT_LARGE, 220, 1, 1}, {"help", FONT_LARGE, 220, 1, 1},
      {"quit", FONT_LARGE, 220, 1, 1}, {"continue", FONT_LARGE, 220, 1, 1}, {"prop", FONT_LARGE, 180, 1, 1},
      {"name", FONT_LARGE, 120, 1, 1}, {"author", FONT_LARGE, 120, 1, 1}, {"desc", FONT_LARGE, 120, 1, 1},
      {"wide", FONT_LARGE, 160, 1, 1}, {"high", FONT_LARGE, 160, 1, 1}, {"okay", FONT_LARGE, 96, 1, 1}}},
};

const char *const LANGUAGES[] = {"EN", "DU", "SW", "SP", "XX"};

// The shipped tables, measured with the shipped fonts.
class ShippedTexts : public ::testing::TestWithParam<ShippedFile> {
protected:
    Restore<std::string> language_guard{language};
    ScratchFonts fonts;

    void SetUp() override { load_shipped_fonts(""); }
};

// "XX", the folder used until a language is chosen, says what English says.
TEST_P(ShippedTexts, EveryLanguageHasEveryCaptionAndItFits)
{
    const ShippedFile &file = GetParam();
    std::vector<std::string> english;
    for (const char *code : LANGUAGES) {
        SCOPED_TRACE(code);
        std::string path = std::string("system/text/") + code + "/" + file.name + ".txt";
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << path;
        // A UTF-8 accent would read as two Latin-1 glyphs, the first an A with a tilde.
        EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << path << " looks like UTF-8";

        language = code;
        load_text_table(screen_text, file.name);
        std::vector<std::string> values;
        for (const Caption &c : file.captions) {
            std::string caption = get_text(screen_text, c.key);
            values.push_back(caption);
            EXPECT_FALSE(caption.empty()) << c.key;
            int lines = text_height(c.font, caption, c.room, WHOLE_TEXT) / font_sheets[c.font].cell_height;
            EXPECT_GE(lines, c.min_lines) << c.key << ": " << caption;
            EXPECT_LE(lines, c.max_lines) << c.key << ": " << caption;
            if (c.max_lines == 1) {
                EXPECT_LE(text_width(c.font, caption), c.room) << c.key << ": " << caption;
            }
        }
        if (std::string(code) == "EN")
            english = values;
        if (std::string(code) == "XX") {
            EXPECT_EQ(values, english);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedTexts, ::testing::ValuesIn(SHIPPED_FILES),
                         [](const ::testing::TestParamInfo<ShippedFile> &info) {
                             return test_name_of(info.param.name);
                         });

}  // namespace
