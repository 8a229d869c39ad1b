// help_page_fuzz.cpp -- lays out arbitrary bytes as a help page, with the shipped fonts, into the browser's page
#include <allegro.h>

#include "core/settings.h"
#include "core/startup.h"
#include "fuzz_input.h"
#include "screens/help_page.h"
#include "text/font.h"

// The browser's page slot: 416 pixels wide, text from x 10 to 406.
const int PAGE_WIDTH = 416;
const int PAGE_MARGIN = 10;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    set_color_depth(32);
    // The shipped fonts, read from the source tree whatever folder the fuzzer runs in.
    load_shipped_fonts(QB_SOURCE_DIR "/");
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    init_help_page(help_view, 0, 160, 64, PAGE_WIDTH, 384, PAGE_MARGIN);
    // Debug mode keeps the page black instead of turning every pixel magenta, a pass over the
    // whole page that would cost more than the layout itself; the layout is the same.
    debug_mode = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    help_view.title[0].clear();
    FILE *file = open_input(data, size);
    int end_y = lay_out_help_page(help_view, 0, file);
    fclose(file);

    FUZZ_CHECK(end_y >= PAGE_MARGIN);
    FUZZ_CHECK(text_target == back_buffer);
    return 0;
}
