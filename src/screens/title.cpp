// title.cpp -- the title menu: background, welcome panel, version line and the column of seven buttons
#include "screens/title.h"

#include <string>

#include "core/fatal.h"
#include "core/frame.h"
#include "core/paths.h"
#include "core/picture.h"
#include "core/startup.h"
#include "editor/map_editor.h"
#include "screens/help_browser.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"

BITMAP *title_background = NULL;

namespace {

const char TITLE_TEXT_NAME[] = "title";
const char TITLE_BACKGROUND_PATH[] = DATA_FOLDER BACKGROUND_FOLDER "title_01.jpg";

// The welcome panel keeps its bottom edge at y 447 and grows upwards with the text.
const int WELCOME_FONT = FONT_MEDIUM;
const int WELCOME_WRAP = 272;
const int WELCOME_PANEL_X = 32;
const int WELCOME_PANEL_WIDTH = 288;
const int WELCOME_PANEL_BOTTOM = 432;  // top of the panel plus the text height
const int WELCOME_PADDING = 8;
const int VERSION_X = 32;
const int VERSION_Y = 460;
const int VERSION_FONT = FONT_SMALL;

const int BUTTON_X = 352;
const int CAPTION_X = 480;  // centre of the 256-pixel buttons
const int CAPTION_DROP = 5;
const int CAPTION_FONT = FONT_LARGE;
const char BUTTON_IMAGE[] = "big_01";

struct TitleButton {
    TitleSlot slot;
    int y;
    const char *key;  // caption in the "title" text table
};

// Top to bottom; quit sits in slot 0 at the foot of the column.
const TitleButton TITLE_BUTTONS[] = {
    {TITLE_CAMPAIGN, 232, "campaign"},
    {TITLE_MULTI, 264, "multi"},
    {TITLE_TUTORIAL, 296, "tutorial"},
    {TITLE_EDITOR, 328, "editor"},
    {TITLE_OPTIONS, 360, "options"},
    {TITLE_HELP, 392, "help"},
    {TITLE_QUIT, 424, "quit"},
};

}  // namespace

int build_title_menu()
{
    load_text_table(screen_text, TITLE_TEXT_NAME);
    std::string welcome = get_text(screen_text, "welcome");
    int height = text_height(WELCOME_FONT, welcome, WELCOME_WRAP, WHOLE_TEXT);

    create_panel(panel_pool, TITLE_WELCOME_PANEL, "window", WELCOME_PANEL_X, WELCOME_PANEL_BOTTOM - height,
                 WELCOME_PANEL_WIDTH, height + 2 * WELCOME_PADDING);
    for (const TitleButton &button : TITLE_BUTTONS) {
        create_button(button.slot, BUTTON_X, button.y, BUTTON_IMAGE, NO_MARGIN);
        create_label(button.slot, CAPTION_X, button.y + CAPTION_DROP, get_text(screen_text, button.key),
                     CAPTION_FONT, NO_WRAP, ALIGN_CENTRE, REVEAL_AT_ONCE);
    }
    create_label(TITLE_WELCOME, WELCOME_PANEL_X + WELCOME_PADDING, WELCOME_PANEL_BOTTOM + WELCOME_PADDING - height,
                 welcome, WELCOME_FONT, WELCOME_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    create_label(TITLE_VERSION, VERSION_X, VERSION_Y, get_text(screen_text, "ver") + " " + VERSION_STRING,
                 VERSION_FONT, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    return 0;
}

// Loaded once for the whole run; a missing picture must never reach blit.
static void load_title_background()
{
    if (title_background)
        return;
    title_background = load_picture_or_stop(TITLE_BACKGROUND_PATH, "Cannot find the %s file, or it may be corrupt.");
}

int draw_title_menu()
{
    blit(title_background, back_buffer, 0, 0, 0, 0, title_background->w, title_background->h);
    return 0;
}

// The editor and the guide each replace the menu's widgets and texts while they run. The
// other four buttons' clicks are never asked for: they wait in their slots until the next build.
bool handle_title_menu_input()
{
    if (button_clicked(TITLE_EDITOR))
        open_screen_over(run_map_editor, build_title_menu);
    if (button_clicked(TITLE_HELP))
        open_screen_over(open_help_index, build_title_menu);
    return !button_clicked(TITLE_QUIT) && !key_released(KEY_ESC);
}

int close_title_menu()
{
    reset_screen_widgets();
    return 0;
}

int run_title_menu()
{
    build_title_menu();
    load_title_background();
    bool open = true;
    while (open) {
        draw_title_menu();
        refresh_frame();
        open = handle_title_menu_input();
    }
    close_title_menu();
    return 0;
}
