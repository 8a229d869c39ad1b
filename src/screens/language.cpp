// language.cpp -- the first-run screen that asks in which language every later screen shows its text
#include "screens/language.h"

#include <allegro.h>

#include "core/fatal.h"
#include "core/frame.h"
#include "core/paths.h"
#include "core/picture.h"
#include "core/platform.h"
#include "core/settings.h"
#include "core/startup.h"
#include "text/font.h"
#include "text/label.h"
#include "widgets/button.h"

namespace {

const char LANGUAGE_BACKGROUND_PATH[] = DATA_FOLDER BACKGROUND_FOLDER "generic_01.jpg";

struct LanguageLabel {
    LanguageSlot slot;
    int x;
    int y;
    int font;
    int align;
    const char *text;
};

// No language is known yet, so these texts are fixed rather than read from a table.
const LanguageLabel LANGUAGE_LABELS[] = {
    {LANGUAGE_WELCOME, 320, 100, FONT_LARGE, ALIGN_CENTRE, "Welcome to Corvane!"},
    {LANGUAGE_PLEASE_SELECT, 320, 132, FONT_LARGE, ALIGN_CENTRE, "Please select a language."},
    {LANGUAGE_CHANGE_LATER, 320, 148, FONT_LARGE, ALIGN_CENTRE, "You may change this setting later by selecting \"Options\" from the main menu."},
    {LANGUAGE_PRODUCT, 16, 440, FONT_SMALL, ALIGN_LEFT, "Corvane"},
    {LANGUAGE_VERSION, 16, 448, FONT_SMALL, ALIGN_LEFT, "Ver. " VERSION_STRING},
    {LANGUAGE_CREDIT, 16, 456, FONT_SMALL, ALIGN_LEFT, "(c) 2025-2026 The Quillbrook developers"},
};

struct LanguageButton {
    LanguageSlot slot;
    int x;
    const char *image;
    const char *code;  // stored in the language setting when clicked
};

const int LANGUAGE_BUTTON_Y = 250;

// Left to right on screen: EN, DU, SW, SP.
const LanguageButton LANGUAGE_BUTTONS[] = {
    {LANGUAGE_EN, 16, "en", "EN"},
    {LANGUAGE_DU, 120, "du", "DU"},
    {LANGUAGE_SW, 224, "sw", "SW"},
    {LANGUAGE_SP, 328, "sp", "SP"},
};

// Slots in the order their clicks are asked for.
const LanguageSlot CLICK_ORDER[] = {LANGUAGE_EN, LANGUAGE_SW, LANGUAGE_DU, LANGUAGE_SP};

}  // namespace

// The picture is the screen's own only while it runs: its loop loads it, and closing frees it.
// When Esc ends the screen, its release is still to come and belongs to this screen, not to the
// title menu, which would take it as its own Esc and quit.
static BITMAP *language_background = NULL;
static bool ended_by_escape = false;

int build_language_selection()
{
    for (const LanguageLabel &label : LANGUAGE_LABELS)
        create_label(label.slot, label.x, label.y, label.text, label.font, NO_WRAP, label.align, REVEAL_AT_ONCE);
    for (const LanguageButton &button : LANGUAGE_BUTTONS)
        create_button(button.slot, button.x, LANGUAGE_BUTTON_Y, button.image, NO_MARGIN);
    return 0;
}

int draw_language_selection()
{
    blit(language_background, back_buffer, 0, 0, 0, 0, language_background->w, language_background->h);
    return 0;
}

// The code of the first language button that reports a click, or an empty string.
std::string chosen_language()
{
    for (LanguageSlot slot : CLICK_ORDER) {
        if (!button_clicked(slot))
            continue;
        for (const LanguageButton &button : LANGUAGE_BUTTONS)
            if (button.slot == slot)
                return button.code;
    }
    return "";
}

// Esc is read held, not released, so it ends the screen while still down.
bool handle_language_selection_input()
{
    std::string code = chosen_language();
    if (!code.empty()) {
        language = code;
        return false;
    }
    ended_by_escape = key[KEY_ESC];
    return !ended_by_escape;
}

int close_language_selection()
{
    if (language_background)
        destroy_bitmap(language_background);
    language_background = NULL;
    reset_screen_widgets();
    if (ended_by_escape)
        hold_over_escape();
    return 0;
}

// An Esc held since before the window opened is known to the X server at once and to the
// library only later, so the server is asked before the first frame.
void run_language_selection()
{
    build_language_selection();
    language_background =
        load_picture_or_stop(LANGUAGE_BACKGROUND_PATH, "Cannot find the %s file, or it may be corrupt.");
    ended_by_escape = key[KEY_ESC] || escape_held_on_display();
    bool open = !ended_by_escape;
    while (open) {
        draw_language_selection();
        refresh_frame();
        open = handle_language_selection_input();
    }
    close_language_selection();
}
