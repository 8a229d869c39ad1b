// font.h -- proportional bitmap fonts drawn from glyph sheets
#ifndef QB_FONT_H
#define QB_FONT_H

#include <allegro.h>
#include <string>

const int FONT_SLOTS = 10;
const int GLYPH_COUNT = 256;

// The font numbers loaded at start-up.
const int FONT_SMALL = 1;   // 8-pixel cells
const int FONT_LARGE = 2;   // 16-pixel cells
const int FONT_MEDIUM = 3;  // 12-pixel cells

const int NO_WRAP = -1;     // a wrap width that breaks lines only at the line-break escape
const int WHOLE_TEXT = -1;  // a count that takes the text to its end

struct FontSheet {
    BITMAP *sheet;
    int cell_height;
    int glyph_widths[GLYPH_COUNT];
    int cell_width;
};

// A sheet the program loads at start-up: its file in the font folder and its cell size.
struct FontFile {
    int font;
    const char *file;
    int cell_width;
    int cell_height;
};

// Where a glyph's cell begins on its sheet; the row above the cell is the glyph's marker line.
struct GlyphCell {
    int x;
    int y;
};

const int SHIPPED_FONT_COUNT = 3;

extern const FontFile shipped_fonts[SHIPPED_FONT_COUNT];  // fonts 1 to 3, by number
extern FontSheet font_sheets[FONT_SLOTS];  // index = font number; 1 to 3 are loaded at start-up
extern BITMAP *text_target;                // where all text is drawn; back_buffer but while a help page is laid out

GlyphCell glyph_cell(int cell_width, int cell_height, int g);
int load_font_sheet(int font, const char *path, int cell_width, int cell_height);
int load_shipped_fonts(const std::string &root);
int measure_glyph_widths(FontSheet &font);
int set_text_target(BITMAP *bitmap);
int text_width(int font, const std::string &text);
int draw_text(int font, int x, int y, const std::string &text, int wrap_width, int count);
int text_height(int font, const std::string &text, int wrap_width, int count);
int draw_text_centred(int font, int centre_x, int y, const std::string &text, int wrap_width, int count);

#endif
