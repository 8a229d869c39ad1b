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

extern MapEditor editor_state;  // carries the selected tile and the layer between visits
extern int scroll_delay_x;      // frames until the next horizontal scroll may start
extern int scroll_delay_y;      // frames until the next vertical scroll may start

int run_map_editor();
int map_editor_loop(MapEditor &editor);  // the editing screen, until the menu's quit

int enter_map_editor(MapEditor &editor);  // a fresh map, the editor's texts and its tileset

// One editing frame, split so that each half runs without a display.
int draw_editing_frame(MapEditor &editor);    // map, cursor square and tile preview into back_buffer
int handle_editing_input(MapEditor &editor);  // what the frame's mouse and keys ask for, after refresh_frame
int paint_or_pick(MapEditor &editor);         // the held mouse buttons on the cell under the cursor

#endif
