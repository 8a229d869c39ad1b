// map_editor.h -- the editing screen and its menu
#ifndef QB_MAP_EDITOR_H
#define QB_MAP_EDITOR_H

struct MapEditor {
    bool quit;
    int selected_tile;
    int layer;
    int scroll_x;
    int scroll_y;
    int offset_x;
    int offset_y;
    int scroll_divisor;
    int cursor_x;
    int cursor_y;
    int cursor_px;
    int cursor_py;
};

// Widget slots of the editor menu; each button's caption is the label of its button's slot.
enum MenuSlot {
    MENU_CONTINUE,
    MENU_PROPERTIES,
    MENU_SAVE,
    MENU_RESTORE,
    MENU_FACTION_EDITOR,
    MENU_PREPARATION_EDITOR,
    MENU_HELP,
    MENU_QUIT,
};

extern MapEditor editor_state;  // carries the selected tile and the layer between visits
extern int scroll_delay_x;      // frames until the next horizontal scroll may start
extern int scroll_delay_y;      // frames until the next vertical scroll may start

int run_map_editor();
int map_editor_loop(MapEditor &editor);     // the editing screen, until the menu's quit
int run_map_editor_menu(MapEditor &editor);  // the menu over the map, until continue, Esc or quit

int enter_map_editor(MapEditor &editor);  // a fresh map and view, the editor's texts and its tileset

// Each screen's loop runs its four parts: build (widgets and texts, again after each screen
// opened over it), draw (its own picture into back_buffer, under the widgets), handle the input
// of the frame just shown (after refresh_frame; false once the screen is to close) and close.
// The editing screen has no widgets: its build is its texts, which the menu and the dialog share.
int build_map_editor();
int draw_map_editor(MapEditor &editor);  // map, cursor square and tile preview
bool handle_map_editor_input(MapEditor &editor);
int close_map_editor();
int paint_or_pick(MapEditor &editor);  // the held mouse buttons on the cell under the cursor

int build_map_editor_menu();
int draw_map_editor_menu(MapEditor &editor);  // the map as it stood, darkened behind the buttons
bool handle_map_editor_menu_input(MapEditor &editor);
int close_map_editor_menu();

#endif
