// map_properties.cpp -- the modal dialog over a frozen picture for the map's texts and size
#include "editor/map_properties.h"

#include <cstdio>
#include <string>

#include "core/frame.h"
#include "core/present.h"
#include "core/startup.h"
#include "editor/map.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/text_field.h"

MapPropertiesDialog properties_dialog = {NULL};

const int MIN_MAP_WIDTH = 20;
const int MIN_MAP_HEIGHT = 15;

const int DIALOG_FONT = FONT_LARGE;

// Labels show their text key's caption, or the map's width or height when number is set.
struct DialogLabel {
    PropertiesLabel slot;
    int x, y;
    int align;
    const char *key;
    int Map::*number;
};

const DialogLabel DIALOG_LABELS[] = {
    {PROPERTIES_TITLE, 152, 88, ALIGN_LEFT, "prop", nullptr},
    {PROPERTIES_NAME_LABEL, 144, 128, ALIGN_LEFT, "name", nullptr},
    {PROPERTIES_AUTHOR_LABEL, 144, 148, ALIGN_LEFT, "author", nullptr},
    {PROPERTIES_DESCRIPTION_LABEL, 144, 168, ALIGN_LEFT, "desc", nullptr},
    {PROPERTIES_WIDE, 144, 268, ALIGN_LEFT, "wide", nullptr},
    {PROPERTIES_WIDTH, 164, 290, ALIGN_LEFT, nullptr, &Map::width},
    {PROPERTIES_HIGH, 320, 268, ALIGN_LEFT, "high", nullptr},
    {PROPERTIES_HEIGHT, 340, 290, ALIGN_LEFT, nullptr, &Map::height},
    {PROPERTIES_OKAY_CAPTION, 440, 349, ALIGN_CENTRE, "okay", nullptr},
};

// Each field is bound to one of the map's strings.
struct DialogField {
    PropertiesField slot;
    int x, y;
    int width, height;
    std::string Map::*bound;
};

const DialogField DIALOG_FIELDS[] = {
    {PROPERTIES_NAME, 272, 128, 222, 16, &Map::name},
    {PROPERTIES_AUTHOR, 272, 148, 222, 16, &Map::author},
    {PROPERTIES_DESCRIPTION, 272, 168, 222, 96, &Map::description},
};

struct DialogButton {
    PropertiesButton slot;
    int x, y;
    const char *image;
};

const DialogButton DIALOG_BUTTONS[] = {
    {PROPERTIES_WIDTH_UP, 144, 288, "up"},
    {PROPERTIES_WIDTH_DOWN, 144, 296, "down"},
    {PROPERTIES_HEIGHT_UP, 320, 288, "up"},
    {PROPERTIES_HEIGHT_DOWN, 320, 296, "down"},
    {PROPERTIES_OKAY, 384, 344, "sml_01"},
};

static std::string number_text(int value)
{
    char text[16];
    snprintf(text, sizeof text, "%-ld", (long)value);
    return text;
}

// The backdrop is the editor menu's last frame, darkened map and menu buttons included.
int build_map_properties(MapPropertiesDialog &dialog)
{
    dialog.backdrop = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (dialog.backdrop)
        copy_back_buffer_to(dialog.backdrop);
    create_panel(panel_pool, PROPERTIES_PANEL, "default", 128, 96, 384, 288);
    create_panel(panel_pool, PROPERTIES_TITLE_PANEL, "default", 144, 80, 192, 32);
    for (const DialogLabel &label : DIALOG_LABELS) {
        std::string text = label.number ? number_text(current_map.*label.number) : get_text(screen_text, label.key);
        create_label(label.slot, label.x, label.y, text, DIALOG_FONT, NO_WRAP, label.align, REVEAL_AT_ONCE);
    }
    for (const DialogField &field : DIALOG_FIELDS)
        create_text_field(text_field_pool, field.slot, DIALOG_FONT, current_map.*field.bound, field.x, field.y,
                          field.width, field.height);
    for (const DialogButton &button : DIALOG_BUTTONS)
        create_button(button.slot, button.x, button.y, button.image, NO_MARGIN);
    return 0;
}

// Without memory for the frozen picture the dialog still works, over black.
int draw_map_properties(MapPropertiesDialog &dialog)
{
    if (dialog.backdrop)
        blit(dialog.backdrop, back_buffer, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    else
        clear_bitmap(back_buffer);
    return 0;
}

// One cell per click, clamped; the numbers show the new size from the next frame on.
// Modal: only okay ends it; Esc and Enter just leave a text field.
bool handle_map_properties_input()
{
    if (button_clicked(PROPERTIES_WIDTH_UP) && current_map.width < MAP_MAX_CELLS)
        current_map.width++;
    if (button_clicked(PROPERTIES_WIDTH_DOWN) && current_map.width > MIN_MAP_WIDTH)
        current_map.width--;
    if (button_clicked(PROPERTIES_HEIGHT_UP) && current_map.height < MAP_MAX_CELLS)
        current_map.height++;
    if (button_clicked(PROPERTIES_HEIGHT_DOWN) && current_map.height > MIN_MAP_HEIGHT)
        current_map.height--;
    set_label_text(PROPERTIES_WIDTH, number_text(current_map.width));
    set_label_text(PROPERTIES_HEIGHT, number_text(current_map.height));
    return !button_clicked(PROPERTIES_OKAY);
}

int close_map_properties(MapPropertiesDialog &dialog)
{
    if (dialog.backdrop)
        destroy_bitmap(dialog.backdrop);
    dialog.backdrop = NULL;
    reset_screen_widgets();
    return 0;
}

int run_map_properties()
{
    return map_properties_loop(properties_dialog);
}

int map_properties_loop(MapPropertiesDialog &dialog)
{
    build_map_properties(dialog);
    bool open = true;
    while (open) {
        draw_map_properties(dialog);
        refresh_frame();
        open = handle_map_properties_input();
    }
    close_map_properties(dialog);
    return 0;
}
