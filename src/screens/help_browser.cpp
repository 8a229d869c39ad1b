// help_browser.cpp -- the help guide: one page at a time over the caller's darkened screen, topics on buttons
#include "screens/help_browser.h"

#include "core/frame.h"
#include "core/paths.h"
#include "core/present.h"
#include "core/settings.h"
#include "core/startup.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"

namespace {

const int PAGE_SLOT = 0;
const int PAGE_X = 160;
const int PAGE_Y = 64;
const int PAGE_WIDTH = 416;
const int PAGE_VIEW_HEIGHT = 384;
const int PAGE_MARGIN = 10;

const int CAPTION_X = 88;  // centre of a 112-pixel "sml_01" button at x 32

// The browser's buttons in creation order; each caption is the label of the button's slot.
struct BrowserButton {
    HelpSlot slot;
    int x;
    int y;
    int caption_y;
    const char *caption_key;
    const char *topic;  // the page the button opens, or NULL for the exit button
};

const BrowserButton browser_buttons[] = {
    {HELP_EXIT, 32, 424, 430, "exit", NULL},
    {HELP_HOME, 32, 64, 70, "home", "index"},
    {HELP_TILES, 32, 96, 102, "tile", "vave_rodiz"},
    {HELP_ABOUT, 32, 128, 134, "about", "about"},
};

BITMAP *backdrop = NULL;  // the caller's last frame, darkened; only while the browser is open

// Three passes at the standing trans level leave about an eighth of the brightness.
void darken_backdrop()
{
    for (int pass = 0; pass < 3; pass++)
        fill_translucent(backdrop, 16, 16, 624, 464, makecol(0, 0, 0));
}

}  // namespace

int open_help(const std::string &topic)
{
    return run_help_browser(help_view, topic);
}

int open_help_index()
{
    return open_help("index");
}

int build_help_browser(HelpView &view, const std::string &topic)
{
    backdrop = create_bitmap(SCREEN_W, SCREEN_H);
    load_text_table(screen_text, "html");
    view.base_path = std::string(DATA_FOLDER) + TEXT_FOLDER + language + "/" + MANUAL_FOLDER;
    init_help_page(view, PAGE_SLOT, PAGE_X, PAGE_Y, PAGE_WIDTH, PAGE_VIEW_HEIGHT, PAGE_MARGIN);
    render_help_page(view, PAGE_SLOT, topic);
    if (backdrop) {
        copy_back_buffer_to(backdrop);
        darken_backdrop();
    }
    create_label(HELP_TITLE, 32, 32, " ", FONT_LARGE, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    for (const BrowserButton &button : browser_buttons) {
        create_button(button.slot, button.x, button.y, "sml_01", NO_MARGIN);
        create_label(button.slot, CAPTION_X, button.caption_y, get_text(screen_text, button.caption_key), FONT_LARGE,
                     NO_WRAP, ALIGN_CENTRE, REVEAL_AT_ONCE);
    }
    return 0;
}

// The title is set every frame, so a page opened by a button shows its own from the next frame on.
// Without memory for the backdrop the guide runs over black, and without its page image
// it shows no page; neither stops it.
int draw_help_browser(const HelpView &view)
{
    set_label_text(HELP_TITLE, "Quillbrook Help - " + view.title[PAGE_SLOT]);
    if (backdrop)
        blit(backdrop, back_buffer, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    else
        clear_bitmap(back_buffer);
    if (view.page[PAGE_SLOT])
        masked_blit(view.page[PAGE_SLOT], back_buffer, 0, 0, view.screen_x[PAGE_SLOT], view.screen_y[PAGE_SLOT],
                    view.width[PAGE_SLOT], view.view_height[PAGE_SLOT]);
    return 0;
}

// Esc counts when it is let go, not while it is held.
bool handle_help_browser_input(HelpView &view)
{
    for (const BrowserButton &button : browser_buttons)
        if (button.topic && button_clicked(button.slot))
            render_help_page(view, PAGE_SLOT, button.topic);
    return !key_released(KEY_ESC) && !button_clicked(HELP_EXIT);
}

int close_help_browser(HelpView &view)
{
    reset_screen_widgets();
    if (view.page[PAGE_SLOT])
        destroy_bitmap(view.page[PAGE_SLOT]);
    view.page[PAGE_SLOT] = NULL;
    if (backdrop)
        destroy_bitmap(backdrop);
    backdrop = NULL;
    return 0;
}

int run_help_browser(HelpView &view, const std::string &topic)
{
    build_help_browser(view, topic);
    bool open = true;
    while (open) {
        draw_help_browser(view);
        refresh_frame();
        open = handle_help_browser_input(view);
    }
    close_help_browser(view);
    return 0;
}
