// language.h -- the first-run choice of the language of every screen
#ifndef QB_LANGUAGE_H
#define QB_LANGUAGE_H

#include <string>

// Widget slots of the screen. The flags' slots are not in their order on screen.
enum LanguageSlot {
    LANGUAGE_WELCOME,  // labels 0 to 5
    LANGUAGE_PLEASE_SELECT,
    LANGUAGE_CHANGE_LATER,
    LANGUAGE_PRODUCT,
    LANGUAGE_VERSION,
    LANGUAGE_CREDIT,
    LANGUAGE_EN = 1,  // flag buttons 1 to 4
    LANGUAGE_SW = 2,
    LANGUAGE_DU = 3,
    LANGUAGE_SP = 4,
};

void run_language_selection();

// The screen's parts, run by its loop: build makes its fixed texts and flags; handling the frame's input (after refresh_frame) stores a clicked language and
// gives false once the screen is to close, on a choice or while Esc is held.
int build_language_selection();
int draw_language_selection();
bool handle_language_selection_input();
int close_language_selection();
std::string chosen_language();

#endif
