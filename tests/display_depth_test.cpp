// display_depth_test.cpp -- after a display switch that got its mode only at 16 bits, what is made later still matches back_buffer
#include <gtest/gtest.h>

#include <allegro.h>

#include "core/startup.h"
#include "editor/map.h"
#include "editor/map_properties.h"
#include "screens/help_page.h"
#include "support.h"
#include "widgets/button.h"

namespace {

// Runs in the repository root, on the shipped pictures.
struct DisplaySwitch : ::testing::Test {
    ScratchBackBuffer buffer;  // 32 bits, as made at start-up
    void TearDown() override
    {
        set_color_depth(32);
        destroy_buttons();
        reset_map(current_map);
    }
};

TEST_F(DisplaySwitch, BitmapsMadeAfterwardsTakeTheBackBuffersDepth)
{
    ASSERT_EQ(bitmap_color_depth(back_buffer), 32);
    set_color_depth(16);  // what a mode got only at 16 bits leaves behind
    after_display_switch();

    create_button(0, 0, 0, "sml_01", NO_MARGIN);
    const Button &button = button_pool[0];
    HelpView view{};
    init_help_page(view, 0, 160, 64, 416, 384, 10);
    MapPropertiesDialog dialog{};
    build_map_properties(dialog);
    load_tileset(current_map, "001");

    const struct {
        const char *what;
        BITMAP *bitmap;
    } made[] = {
        {"button picture", button.image_up},       {"pressed picture", button.image_down},
        {"hovered picture", button.image_hover},   {"help page", view.page[0]},
        {"dialog backdrop", dialog.backdrop},      {"tileset", current_map.tileset},
    };  // the pointer needs a mouse driver; the end-to-end tests see it drawn
    for (const auto &m : made) {
        ASSERT_NE(m.bitmap, nullptr) << m.what;
        EXPECT_EQ(bitmap_color_depth(m.bitmap), 32) << m.what;
    }
    close_map_properties(dialog);
    destroy_bitmap(view.page[0]);
}

}  // namespace
