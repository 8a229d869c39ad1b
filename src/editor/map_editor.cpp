// map_editor.cpp -- the editing screen: painting, picking, smooth scrolling, and the editor menu
#include "editor/map_editor.h"

#include <allegro.h>

#include "core/frame.h"
#include "core/startup.h"
#include "editor/map.h"
#include "editor/map_properties.h"
#include "screens/help_browser.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"

MapEditor editor_state;
int scroll_delay_x = 0;
int scroll_delay_y = 0;

const int SCROLL_DIVISOR = 4;
const int EDGE_ZONE = 32;  // pointer this close to a screen edge scrolls the view
const int PREVIEW_DX = 8;  // the tile preview sits right of and above the pointer
const int PREVIEW_DY = -8;

// Scroll directions, laid out as on the numeric keypad.
const int SCROLL_DOWN = 2;
const int SCROLL_LEFT = 4;
const int SCROLL_RIGHT = 6;
const int SCROLL_UP = 8;

// The darkened box behind the menu, corners inclusive.
const int MENU_SHADE_LEFT = 164;
const int MENU_SHADE_TOP = 48;
const int MENU_SHADE_RIGHT = 475;
const int MENU_SHADE_BOTTOM = 431;

struct MenuRow {
    MenuSlot slot;
    int y;
    const char *key;
};

// Created in this order, each button right before its caption.
const MenuRow MENU_ROWS[] = {
    {MENU_PROPERTIES, 60, "prop_ed"},
    {MENU_SAVE, 100, "save"},
    {MENU_RESTORE, 140, "restore"},
    {MENU_FACTION_EDITOR, 180, "faction_ed"},
    {MENU_PREPARATION_EDITOR, 220, "prep_ed"},
    {MENU_HELP, 260, "help"},
    {MENU_QUIT, 300, "quit"},
    {MENU_CONTINUE, 380, "continue"},
};
const int MENU_BUTTON_X = 192;
const int MENU_CAPTION_X = 320;
const int MENU_CAPTION_DY = 5;

static int update_map_cursor(MapEditor &editor)
{
    editor.cursor_x = mouse_x / TILE_SIZE;
    editor.cursor_y = mouse_y / TILE_SIZE;
    editor.cursor_px = editor.cursor_x * TILE_SIZE;
    editor.cursor_py = editor.cursor_y * TILE_SIZE;
    return 0;
}

// One axis of the view: past either end of the map it moves to that end and rests there, and a
// slide that would carry it past an end is dropped.
static void keep_axis_in_map(int &scroll, int &offset, int last)
{
    int inside = scroll > last ? last : scroll;
    if (inside < 0)
        inside = 0;
    if (inside != scroll || (offset > 0 && inside == 0) || (offset < 0 && inside >= last))
        offset = 0;
    scroll = inside;
}

// The dialog can shrink the map under the view, even while a scroll is under way, so this runs
// after the frame's scroll step: no column or row outside the map ever shows.
static int keep_view_in_map(MapEditor &editor)
{
    keep_axis_in_map(editor.scroll_x, editor.offset_x, current_map.width - VIEW_COLUMNS);
    keep_axis_in_map(editor.scroll_y, editor.offset_y, current_map.height - VIEW_ROWS);
    return 0;
}

// A positive offset slides the picture right or down and ends one cell back;
// a negative one slides it left or up and ends one cell on.
static int advance_scroll(MapEditor &editor)
{
    int step = TILE_SIZE / editor.scroll_divisor;
    if (editor.offset_x > 0)
        editor.offset_x += step;
    if (editor.offset_x < 0)
        editor.offset_x -= step;
    if (editor.offset_y > 0)
        editor.offset_y += step;
    if (editor.offset_y < 0)
        editor.offset_y -= step;
    if (editor.offset_x >= TILE_SIZE) {
        editor.scroll_x--;
        editor.offset_x = 0;
    } else if (editor.offset_x <= -TILE_SIZE) {
        editor.scroll_x++;
        editor.offset_x = 0;
    }
    if (editor.offset_y >= TILE_SIZE) {
        editor.scroll_y--;
        editor.offset_y = 0;
    } else if (editor.offset_y <= -TILE_SIZE) {
        editor.scroll_y++;
        editor.offset_y = 0;
    }
    return 0;
}

// Every request counts its axis's delay down; a scroll starts only from rest with the delay used up.
static int request_scroll(MapEditor &editor, int direction)
{
    int step = TILE_SIZE / editor.scroll_divisor;
    bool horizontal = direction == SCROLL_RIGHT || direction == SCROLL_LEFT;
    bool vertical = direction == SCROLL_UP || direction == SCROLL_DOWN;
    if (horizontal && scroll_delay_x > 0)
        scroll_delay_x--;
    if (vertical && scroll_delay_y > 0)
        scroll_delay_y--;
    if (horizontal && editor.offset_x == 0 && scroll_delay_x == 0) {
        editor.offset_x = direction == SCROLL_RIGHT ? -step : step;
        scroll_delay_x = TILE_SIZE / step;
    }
    if (vertical && editor.offset_y == 0 && scroll_delay_y == 0) {
        editor.offset_y = direction == SCROLL_DOWN ? -step : step;
        scroll_delay_y = TILE_SIZE / step;
    }
    return 0;
}

// Arrow keys are read as held keys, not through the release latch.
static int request_scrolls(MapEditor &editor)
{
    if ((mouse_x > SCREEN_WIDTH - EDGE_ZONE || key[KEY_RIGHT]) && editor.scroll_x < current_map.width - VIEW_COLUMNS)
        request_scroll(editor, SCROLL_RIGHT);
    if ((mouse_x < EDGE_ZONE || key[KEY_LEFT]) && editor.scroll_x > 0)
        request_scroll(editor, SCROLL_LEFT);
    if ((mouse_y > SCREEN_HEIGHT - EDGE_ZONE || key[KEY_DOWN]) && editor.scroll_y < current_map.height - VIEW_ROWS)
        request_scroll(editor, SCROLL_DOWN);
    if ((mouse_y < EDGE_ZONE || key[KEY_UP]) && editor.scroll_y > 0)
        request_scroll(editor, SCROLL_UP);
    return 0;
}

// The keypad key is asked first; when it acted, the main key's release waits for the next frame.
static int choose_tile(MapEditor &editor)
{
    if ((key_released(KEY_MINUS_PAD) && editor.selected_tile > 0) ||
        (key_released(KEY_MINUS) && editor.selected_tile > 0))
        editor.selected_tile--;
    if ((key_released(KEY_PLUS_PAD) && editor.selected_tile < HIGHEST_TILE) ||
        (key_released(KEY_EQUALS) && editor.selected_tile < HIGHEST_TILE))
        editor.selected_tile++;
    return 0;
}

int build_map_editor()
{
    load_text_table(screen_text, "map_editor");
    return 0;
}

// The menu's texts are the editor's; they are loaded again because a screen opened over the
// menu may have filled screen_text with its own.
int build_map_editor_menu()
{
    build_map_editor();
    for (const MenuRow &row : MENU_ROWS) {
        create_button(row.slot, MENU_BUTTON_X, row.y, "big_01", NO_MARGIN);
        create_label(row.slot, MENU_CAPTION_X, row.y + MENU_CAPTION_DY, get_text(screen_text, row.key), FONT_LARGE,
                     NO_WRAP, ALIGN_CENTRE, REVEAL_AT_ONCE);
    }
    return 0;
}

// The map as it stood, a scroll under way frozen, darkened behind the buttons.
int draw_map_editor_menu(MapEditor &editor)
{
    clear_bitmap(back_buffer);
    draw_map(current_map, editor.scroll_x, editor.scroll_y, editor.offset_x, editor.offset_y);
    fill_translucent(back_buffer, MENU_SHADE_LEFT, MENU_SHADE_TOP, MENU_SHADE_RIGHT, MENU_SHADE_BOTTOM,
                     makecol(0, 0, 0));
    return 0;
}

// Save, restore and the two other editors' buttons are never asked for their clicks.
bool handle_map_editor_menu_input(MapEditor &editor)
{
    if (button_clicked(MENU_PROPERTIES))
        open_screen_over(run_map_properties, build_map_editor_menu);
    if (button_clicked(MENU_HELP))
        open_screen_over(open_help_index, build_map_editor_menu);
    if (button_clicked(MENU_QUIT)) {
        editor.quit = true;
        return false;
    }
    if (key_released(KEY_ESC))
        return false;
    return !button_clicked(MENU_CONTINUE);
}

int close_map_editor_menu()
{
    reset_screen_widgets();
    return 0;
}

// Releases left over from the editing frame are not the menu's.
int run_map_editor_menu(MapEditor &editor)
{
    clear_key_latches();
    build_map_editor_menu();
    bool open = true;
    while (open) {
        draw_map_editor_menu(editor);
        refresh_frame();
        open = handle_map_editor_menu_input(editor);
    }
    close_map_editor_menu();
    return 0;
}

// The selected tile and the layer carry over from the last visit. A scroll that was
// under way when the editor was left is dropped: its offset would shift the first
// picture and the painted cell off the view at (0, 0).
int enter_map_editor(MapEditor &editor)
{
    editor.quit = false;
    editor.scroll_x = 0;
    editor.scroll_y = 0;
    editor.offset_x = 0;
    editor.offset_y = 0;
    reset_map(current_map);
    editor.scroll_divisor = SCROLL_DIVISOR;
    build_map_editor();
    load_tileset(current_map, "001");
    return 0;
}

int run_map_editor()
{
    return map_editor_loop(editor_state);
}

int map_editor_loop(MapEditor &editor)
{
    enter_map_editor(editor);
    bool open = true;
    while (open) {
        draw_map_editor(editor);
        refresh_frame();
        open = handle_map_editor_input(editor);
    }
    close_map_editor();
    return 0;
}

int draw_map_editor(MapEditor &editor)
{
    clear_bitmap(back_buffer);
    draw_map(current_map, editor.scroll_x, editor.scroll_y, editor.offset_x, editor.offset_y);
    update_map_cursor(editor);
    fill_translucent(back_buffer, editor.cursor_px, editor.cursor_py, editor.cursor_px + TILE_SIZE - 1,
                     editor.cursor_py + TILE_SIZE - 1, makecol(255, 255, 255));
    if (editor.selected_tile != 0)
        masked_blit(current_map.tileset, back_buffer, TILESET_COLUMN_X, TILE_IMAGE_HEIGHT * editor.selected_tile,
                    mouse_x + PREVIEW_DX, mouse_y + PREVIEW_DY, TILE_SIZE, TILE_IMAGE_HEIGHT);
    return 0;
}

// The editor ends only through its menu's quit.
bool handle_map_editor_input(MapEditor &editor)
{
    advance_scroll(editor);
    keep_view_in_map(editor);
    request_scrolls(editor);
    paint_or_pick(editor);
    choose_tile(editor);
    if (key_released(KEY_G))
        toggle_grid(current_map);
    if (key_released(KEY_F1))
        open_screen_over(open_help_index, build_map_editor);
    if (key_released(KEY_ESC))
        run_map_editor_menu(editor);
    return !editor.quit;
}

// The editing screen has no widgets, and its menu empties the pools as it closes; the title
// menu is rebuilt over empty pools and a clean key latch however the editor ends.
int close_map_editor()
{
    reset_screen_widgets();
    return 0;
}

// Both act every frame the button is held; a cell outside the stored array is left alone.
int paint_or_pick(MapEditor &editor)
{
    int column = editor.cursor_x + editor.scroll_x;
    int row = editor.cursor_y + editor.scroll_y;
    if (column < 0 || column >= MAP_MAX_CELLS || row < 0 || row >= MAP_MAX_CELLS)
        return 0;
    if (editor.layer < 0 || editor.layer >= MAP_LAYERS)
        return 0;
    int &cell = current_map.cells[editor.layer][column][row];
    if (mouse_b & 1)
        cell = editor.selected_tile;
    if (mouse_b & 2)
        editor.selected_tile = cell;
    return 0;
}
