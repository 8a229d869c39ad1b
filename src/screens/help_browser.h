// help_browser.h -- shows the help guide's pages over the caller's darkened screen
#ifndef QB_HELP_BROWSER_H
#define QB_HELP_BROWSER_H

#include <string>
#include "screens/help_page.h"

// Widget slots of the browser; each button's caption is the label of its button's slot.
enum HelpSlot {
    HELP_EXIT,
    HELP_TITLE,  // label only: the page's title over the page
    HELP_HOME,
    HELP_TILES,
    HELP_ABOUT,
};

int open_help(const std::string &topic);  // the browser on help_view
int open_help_index();                    // the same at the guide's first page, where every screen opens it
// The browser on page slot 0 of view, opened at topic; returns when the user closes it.
// The widget pools should be empty when it starts, and are left empty.
int run_help_browser(HelpView &view, const std::string &topic);

// The browser's parts, run by its loop: build takes the caller's last frame as the backdrop,
// lays out the page and makes the widgets; handling the frame's input (after refresh_frame)
// opens the topic of a clicked button and gives false once the browser is to close.
int build_help_browser(HelpView &view, const std::string &topic);
int draw_help_browser(const HelpView &view);
bool handle_help_browser_input(HelpView &view);
int close_help_browser(HelpView &view);  // frees the page image and the backdrop, empties the pools

#endif
