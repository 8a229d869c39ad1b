// map_properties.h -- the modal dialog for the map's name, texts and size
#ifndef QB_MAP_PROPERTIES_H
#define QB_MAP_PROPERTIES_H

#include <allegro.h>

struct MapPropertiesDialog {
    BITMAP *backdrop;
};

// Widget slots of the dialog. Labels, buttons and fields number their slots apart,
// so one number may name a label and a button at once.
enum PropertiesSlot {
    PROPERTIES_OKAY = 2,  // button and its caption
    PROPERTIES_NAME = 5,  // field and the label before it
    PROPERTIES_AUTHOR = 6,
    PROPERTIES_DESCRIPTION = 7,
    PROPERTIES_WIDE = 8,  // label before the width
    PROPERTIES_WIDTH_UP = 8,
    PROPERTIES_WIDTH_DOWN = 9,
    PROPERTIES_WIDTH = 9,  // label showing the width in cells
    PROPERTIES_HIGH = 10,  // label before the height
    PROPERTIES_HEIGHT_UP = 10,
    PROPERTIES_HEIGHT_DOWN = 11,
    PROPERTIES_HEIGHT = 11,  // label showing the height in cells
    PROPERTIES_TITLE = 15,   // label over the dialog
};
const int PROPERTIES_PANEL = 0;        // behind the whole dialog
const int PROPERTIES_TITLE_PANEL = 1;  // behind the title

extern MapPropertiesDialog properties_dialog;  // its backdrop exists only while the dialog is open

int run_map_properties();
int map_properties_loop(MapPropertiesDialog &dialog);  // the dialog, until okay; leaves the pools empty
int build_map_properties(MapPropertiesDialog &dialog);
int handle_size_clicks();                                // the arrow buttons' clicks of this frame
int close_map_properties(MapPropertiesDialog &dialog);  // frees the backdrop and every widget

#endif
