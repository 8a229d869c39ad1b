// title.h -- the title menu, the program's outermost screen
#ifndef QB_TITLE_H
#define QB_TITLE_H

#include <allegro.h>

// Widget slots of the menu; each button's caption is the label of its button's slot.
enum TitleSlot {
    TITLE_QUIT,  // at the foot of the column
    TITLE_CAMPAIGN,
    TITLE_MULTI,
    TITLE_TUTORIAL,
    TITLE_EDITOR,
    TITLE_OPTIONS,
    TITLE_HELP,
    TITLE_WELCOME = 15,  // label only
    TITLE_VERSION = 16,  // label only
};
const int TITLE_WELCOME_PANEL = 0;  // the panel behind the welcome text

extern BITMAP *title_background;  // loaded once, kept until the process ends

// The menu's loop runs the four parts of every screen: build (widgets and texts, again after
// each screen opened over it), draw (its own picture under the widgets), handle the input of the
// frame just shown (after refresh_frame; false once the menu is to close) and close.
int run_title_menu();
int build_title_menu();
int draw_title_menu();
bool handle_title_menu_input();
int close_title_menu();

#endif
