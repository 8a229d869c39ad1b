// map_properties.h -- the modal dialog for the map's name, texts and size
#ifndef QB_MAP_PROPERTIES_H
#define QB_MAP_PROPERTIES_H

#include <allegro.h>

struct MapPropertiesDialog {
    BITMAP *backdrop;
};

// Widget slots of the dialog, one enum per pool: a label and a field or button may share a number.
enum PropertiesLabel {
    PROPERTIES_OKAY_CAPTION = 2,
    PROPERTIES_NAME_LABEL = 5,  // before their fields
    PROPERTIES_AUTHOR_LABEL = 6,
    PROPERTIES_DESCRIPTION_LABEL = 7,
    PROPERTIES_WIDE = 8,    // before the width
    PROPERTIES_WIDTH = 9,   // the width in cells
    PROPERTIES_HIGH = 10,   // before the height
    PROPERTIES_HEIGHT = 11,  // the height in cells
    PROPERTIES_TITLE = 15,   // over the dialog
};
enum PropertiesField {
    PROPERTIES_NAME = 5,
    PROPERTIES_AUTHOR = 6,
    PROPERTIES_DESCRIPTION = 7,
};
enum PropertiesButton {
    PROPERTIES_OKAY = 2,
    PROPERTIES_WIDTH_UP = 8,
    PROPERTIES_WIDTH_DOWN = 9,
    PROPERTIES_HEIGHT_UP = 10,
    PROPERTIES_HEIGHT_DOWN = 11,
};
const int PROPERTIES_PANEL = 0;        // behind the whole dialog
const int PROPERTIES_TITLE_PANEL = 1;  // behind the title

extern MapPropertiesDialog properties_dialog;  // its backdrop exists only while the dialog is open

int run_map_properties();
int map_properties_loop(MapPropertiesDialog &dialog);  // the dialog, until okay; leaves the pools empty

// The dialog's parts, run by its loop: build takes the backdrop and makes the widgets; handling
// the frame's input (after refresh_frame) applies the arrow buttons' clicks and gives false once
// okay closes the dialog; closing frees the backdrop and every widget.
int build_map_properties(MapPropertiesDialog &dialog);
int draw_map_properties(MapPropertiesDialog &dialog);
bool handle_map_properties_input();
int close_map_properties(MapPropertiesDialog &dialog);

#endif
