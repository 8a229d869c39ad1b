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
int build_language_selection();
std::string chosen_language();

#endif
