// map_editor_test.cpp -- editing frames without a display: scrolling, painting, picking, tile keys, entry
#include <gtest/gtest.h>

#include <allegro.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/frame.h"
#include "core/settings.h"
#include "core/startup.h"
#include "editor/map.h"
#include "editor/map_editor.h"
#include "map_fixture.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"

namespace {

const int ARROWS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

// A map editor over a fresh map of the test tileset, driven frame by frame: no grid, every arrow up,
// the pointer resting mid-screen and no scroll under way. What it changes is put back when it goes.
struct EditorFrames {
    MapEditor editor{};

    EditorFrames()
    {
        set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
        reset_map(current_map);
        current_map.tileset = make_test_tileset();
        current_map.show_grid = false;
        editor.scroll_divisor = 4;
        scroll_delay_x = scroll_delay_y = 0;
        release_keys();
        mouse_x = 320;
        mouse_y = 240;
        mouse_b = 0;
    }
    ~EditorFrames()
    {
        release_keys();
        mouse_b = 0;
        current_map.show_grid = false;
        reset_map(current_map);
    }
    EditorFrames(const EditorFrames &) = delete;
    EditorFrames &operator=(const EditorFrames &) = delete;
    static void release_keys()
    {
        for (int k : ARROWS)
            key[k] = 0;
        clear_key_latches();
    }
    // One editing frame as the loop runs it, less presenting; returns the horizontal picture position drawn.
    int frame()
    {
        int shown = TILE_SIZE * editor.scroll_x - editor.offset_x;
        draw_map_editor(editor);
        handle_map_editor_input(editor);
        return shown;
    }
    void press(int code)
    {
        key_release_latch[code] = 1;
        frame();
    }
};

struct Editing : ::testing::Test, EditorFrames {
    ScratchBackBuffer buffer;
};

// A held arrow slides the picture 8 pixels a frame, one cell after another, up to the map's edge.
TEST_F(Editing, HeldArrowsScrollUpToTheMapsEdge)
{
    const std::vector<int> RIGHT = {KEY_RIGHT};
    const std::vector<int> ALL(std::begin(ARROWS), std::end(ARROWS));
    const struct {
        const char *what;
        int width;
        std::vector<int> keys;
        std::vector<int> shown;  // the picture's horizontal position, frame by frame
        int scroll_x;            // where the view rests after the frames
        int offset_x;
    } cases[] = {
        {"a wide map", 30, RIGHT, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, 2, -16},
        {"one column wider than the view", 21, RIGHT, {0, 8, 16, 24, 32, 32, 32, 32, 32, 32}, 1, 0},
        {"the size of the view, every arrow held", 20, ALL, std::vector<int>(10, 0), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EditorFrames run;
        current_map.width = c.width;
        for (int k : c.keys)
            key[k] = 1;
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); i++)
            shown.push_back(run.frame());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(run.editor.scroll_x, c.scroll_x);
        EXPECT_EQ(run.editor.offset_x, c.offset_x);
        EXPECT_EQ(run.editor.scroll_y + run.editor.offset_y, 0);
    }
}

// The scroll runs to its end; the delay keeps its remainder, so the next press waits for it.
TEST_F(Editing, EarlyReleaseFinishesTheCellAndDelaysTheNextPress)
{
    current_map.width = 30;
    key[KEY_RIGHT] = 1;
    EXPECT_EQ(frame(), 0);
    key[KEY_RIGHT] = 0;
    std::vector<int> shown;
    for (int i = 0; i < 5; i++)
        shown.push_back(frame());
    EXPECT_EQ(shown, (std::vector<int>{8, 16, 24, 32, 32}));
    EXPECT_EQ(scroll_delay_x, 4);

    key[KEY_RIGHT] = 1;
    int frames_held = 0;
    while (editor.offset_x == 0 && frames_held < 10) {
        frame();
        frames_held++;
    }
    EXPECT_EQ(frames_held, 4);  // from rest it starts in the first frame
    EXPECT_EQ(editor.offset_x, -8);
}

TEST_F(Editing, BothDirectionsOfAnAxisShareTheDelayAndTheFirstTestedWins)
{
    current_map.width = current_map.height = 40;
    editor.scroll_x = editor.scroll_y = 5;
    for (int k : ARROWS)
        key[k] = 1;
    frame();
    EXPECT_EQ(editor.offset_x, -8);  // right before left
    EXPECT_EQ(editor.offset_y, -8);  // down before up
    EXPECT_EQ(scroll_delay_x, 3);    // started at 4, then counted down by the other direction
    EXPECT_EQ(scroll_delay_y, 3);
}

TEST_F(Editing, PointerAtTheScreenEdgesScrolls)
{
    struct {
        int x, y, offset_x, offset_y;
    } cases[] = {
        {608, 240, 0, 0}, {609, 240, -8, 0}, {31, 240, 8, 0}, {32, 240, 0, 0},
        {320, 448, 0, 0}, {320, 449, 0, -8}, {320, 31, 0, 8}, {320, 32, 0, 0},
    };
    current_map.width = current_map.height = 40;
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        editor.scroll_x = editor.scroll_y = 5;
        editor.offset_x = editor.offset_y = 0;
        scroll_delay_x = scroll_delay_y = 0;
        mouse_x = c.x;
        mouse_y = c.y;
        frame();
        EXPECT_EQ(editor.offset_x, c.offset_x);
        EXPECT_EQ(editor.offset_y, c.offset_y);
    }
}

// The first frame after a size change is still drawn at the old position, then the view moves in.
TEST_F(Editing, ShrunkMapPullsTheViewBackInside)
{
    current_map.width = current_map.height = MAP_MAX_CELLS;
    editor.scroll_x = 100;
    editor.scroll_y = 105;
    current_map.width = 110;
    current_map.height = 50;
    EXPECT_EQ(frame(), 100 * TILE_SIZE);
    EXPECT_EQ(editor.scroll_x, 90);
    EXPECT_EQ(editor.scroll_y, 35);
}

// The dialog shrank the map while a scroll was under way (its menu froze the slide). Whichever
// way the slide went, the view ends inside the map from the frame's scroll step on: never left
// of or above the map, never past its last column or row, and never sliding on off it.
TEST_F(Editing, AScrollUnderWayEndsInsideAShrunkMap)
{
    const struct {
        const char *what;
        int width, height;
        int scroll_x, scroll_y, offset_x, offset_y;  // as the menu froze them
        int rest_x, rest_y;                          // where the view rests after the frame
    } cases[] = {
        {"left, map as narrow as the view", 20, 15, 5, 0, 16, 0, 0, 0},
        {"left, a slide about to end", 20, 15, 1, 0, 24, 0, 0, 0},
        {"right, map as narrow as the view", 20, 15, 4, 0, -16, 0, 0, 0},
        {"right, a slide about to end past the new edge", 22, 15, 6, 0, -24, 0, 2, 0},
        {"up, map as low as the view", 20, 15, 0, 5, 0, 16, 0, 0},
        {"down, map as low as the view", 20, 15, 0, 4, 0, -16, 0, 0},
        {"left and up, both shrunk part of the way", 25, 18, 9, 7, 8, 8, 5, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        current_map.width = c.width;
        current_map.height = c.height;
        editor.scroll_x = c.scroll_x;
        editor.scroll_y = c.scroll_y;
        editor.offset_x = c.offset_x;
        editor.offset_y = c.offset_y;
        scroll_delay_x = scroll_delay_y = 0;
        frame();
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(editor.scroll_x, c.rest_x) << "frame " << i;
            EXPECT_EQ(editor.scroll_y, c.rest_y) << "frame " << i;
            EXPECT_EQ(editor.offset_x, 0) << "frame " << i;
            EXPECT_EQ(editor.offset_y, 0) << "frame " << i;
            frame();
        }
        // The picture is the map's own to every edge: the first and last columns and rows show tile 1.
        for (auto [x, y] : {std::pair{0, 8}, std::pair{639, 200}, std::pair{300, 0}, std::pair{300, 470}})
            EXPECT_NE(getpixel(back_buffer, x, y), makecol(0, 0, 0)) << "at " << x << ", " << y;
    }
}

// A slide inside the map is left to run: only a view outside the map is pulled back.
TEST_F(Editing, ASlideInsideTheMapIsLeftAlone)
{
    current_map.width = 30;
    current_map.height = 20;
    const struct {
        int scroll_x, scroll_y, offset_x, offset_y;
    } cases[] = {{1, 0, 8, 0}, {9, 0, -8, 0}, {0, 1, 0, 8}, {0, 4, 0, -8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll_x << ", " << c.scroll_y << " sliding " << c.offset_x << ", "
                                        << c.offset_y);
        editor.scroll_x = c.scroll_x;
        editor.scroll_y = c.scroll_y;
        editor.offset_x = c.offset_x;
        editor.offset_y = c.offset_y;
        scroll_delay_x = scroll_delay_y = 4;
        for (int i = 0; i < 3; i++)
            frame();
        EXPECT_EQ(editor.scroll_x, c.scroll_x - (c.offset_x > 0) + (c.offset_x < 0));
        EXPECT_EQ(editor.scroll_y, c.scroll_y - (c.offset_y > 0) + (c.offset_y < 0));
        EXPECT_EQ(editor.offset_x + editor.offset_y, 0);
    }
}

TEST_F(Editing, TileKeysStopAtZeroAndTwentyFive)
{
    struct {
        const char *what;
        int code;
        int start;
        int presses;
        int expected;
    } cases[] = {
        {"keypad plus", KEY_PLUS_PAD, 0, 26, 25},
        {"equals", KEY_EQUALS, 20, 10, 25},
        {"keypad minus", KEY_MINUS_PAD, 3, 5, 0},
        {"minus", KEY_MINUS, 3, 5, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        editor.selected_tile = c.start;
        for (int i = 0; i < c.presses; i++)
            press(c.code);
        EXPECT_EQ(editor.selected_tile, c.expected);
    }
}

// The keypad key is asked first; the main key's release waits for the next frame.
TEST_F(Editing, BothMinusKeysInOneFrameCountOverTwoFrames)
{
    editor.selected_tile = 5;
    key_release_latch[KEY_MINUS_PAD] = 1;
    key_release_latch[KEY_MINUS] = 1;
    frame();
    EXPECT_EQ(editor.selected_tile, 4);
    frame();
    EXPECT_EQ(editor.selected_tile, 3);
    frame();
    EXPECT_EQ(editor.selected_tile, 3);

    press(KEY_G);
    EXPECT_TRUE(current_map.show_grid);
    press(KEY_G);
    EXPECT_FALSE(current_map.show_grid);
}

TEST_F(Editing, LeftButtonPaintsATrailAndRightButtonPicks)
{
    current_map.width = current_map.height = 40;
    editor.scroll_x = 2;
    editor.scroll_y = 1;
    editor.selected_tile = 7;
    mouse_b = 1;
    for (int x : {100, 140, 170}) {
        mouse_x = x;
        mouse_y = 100;
        frame();
    }
    EXPECT_EQ(current_map.cells[0][5][4], 7);
    EXPECT_EQ(current_map.cells[0][6][4], 7);
    EXPECT_EQ(current_map.cells[0][7][4], 7);
    EXPECT_EQ(current_map.cells[0][8][4], 1);

    mouse_b = 2;
    current_map.cells[0][9][9] = 9;
    mouse_x = 7 * 32 + 5;
    mouse_y = 8 * 32 + 5;
    frame();
    EXPECT_EQ(editor.selected_tile, 9);
    current_map.cells[0][9][9] = 0;
    frame();
    EXPECT_EQ(editor.selected_tile, 0);
}

TEST_F(Editing, CellsOutsideTheStoredArrayAreNeitherPaintedNorPicked)
{
    struct {
        int scroll_x, scroll_y, cursor_x, cursor_y;
    } cases[] = {{115, 0, 19, 3}, {0, 115, 3, 14}, {0, 0, -1, 3}, {0, 0, 3, -1}};
    static int before[MAP_LAYERS][MAP_MAX_CELLS][MAP_MAX_CELLS];
    current_map.cells[1][14][3] = 4;  // where a column past 119 would land in memory
    std::memcpy(before, current_map.cells, sizeof before);
    for (auto &c : cases) {
        editor.scroll_x = c.scroll_x;
        editor.scroll_y = c.scroll_y;
        editor.cursor_x = c.cursor_x;
        editor.cursor_y = c.cursor_y;
        editor.selected_tile = 7;
        mouse_b = 3;
        paint_or_pick(editor);
        EXPECT_EQ(std::memcmp(before, current_map.cells, sizeof before), 0) << c.scroll_x << "," << c.scroll_y;
        EXPECT_EQ(editor.selected_tile, 7);
    }
}

TEST_F(Editing, CursorSquareFollowsTheGridAndThePreviewThePointer)
{
    mouse_x = 100;
    mouse_y = 100;
    editor.selected_tile = 5;
    draw_map_editor(editor);
    int white = makecol(255, 255, 255);
    EXPECT_EQ(getpixel(back_buffer, 97, 97), blend_once(tile_body_colour(1), white));
    EXPECT_EQ(getpixel(back_buffer, 95, 97), tile_body_colour(1));
    EXPECT_EQ(getpixel(back_buffer, 107, 122), blend_once(tile_top_colour(1), white));
    EXPECT_EQ(getpixel(back_buffer, 97, 128), tile_body_colour(1));
    EXPECT_EQ(getpixel(back_buffer, 108, 93), tile_top_colour(5));  // preview's corner at (+8, -8)
    EXPECT_EQ(getpixel(back_buffer, 139, 139), tile_body_colour(5));
    EXPECT_NE(getpixel(back_buffer, 140, 139), tile_body_colour(5));

    editor.selected_tile = 0;
    draw_map_editor(editor);
    EXPECT_EQ(getpixel(back_buffer, 139, 139), tile_body_colour(1));
}

// The map editor entered for real: its text file and a tileset in a scratch tree.
struct EditorEntry : ::testing::Test {
    ScratchDir dir;
    ScratchBackBuffer buffer;
    Restore<std::string> language_guard{language, "XX"};
    MapEditor editor{};

    void SetUp() override
    {
        dir.write("system/text/XX/map_editor.txt", "[quit]Leave^\n");
        std::filesystem::create_directories("system/images/tilesets");
        BITMAP *tiles = make_test_tileset(24);
        ASSERT_EQ(save_bitmap("system/images/tilesets/001.png", tiles, NULL), 0);
        destroy_bitmap(tiles);
        set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
        scroll_delay_x = scroll_delay_y = 0;
        mouse_b = 0;
    }
    void TearDown() override
    {
        mouse_b = 0;
        current_map.show_grid = false;
        reset_map(current_map);
    }
};

// Entering starts a fresh map at (0, 0) but keeps the grid and the selected tile.
TEST_F(EditorEntry, ResetsTheMapAndViewButKeepsWhatCarriesOver)
{
    editor.quit = true;
    editor.selected_tile = 7;
    editor.scroll_x = editor.scroll_y = 50;
    current_map.show_grid = true;
    current_map.width = 90;
    current_map.name = "Old";
    current_map.cells[0][3][3] = 9;
    enter_map_editor(editor);

    EXPECT_FALSE(editor.quit);
    EXPECT_EQ(editor.scroll_x + editor.scroll_y, 0);
    EXPECT_EQ(editor.scroll_divisor, 4);
    EXPECT_EQ(editor.selected_tile, 7);
    EXPECT_TRUE(current_map.show_grid);
    EXPECT_EQ(current_map.width, 20);
    EXPECT_EQ(current_map.name, "");
    EXPECT_EQ(current_map.cells[0][3][3], 1);
    ASSERT_NE(current_map.tileset, nullptr);
    EXPECT_EQ(getpixel(current_map.tileset, 40, 48 + 30), tile_body_colour(1));
    EXPECT_EQ(get_text(screen_text, "quit"), "Leave");
}

// A scroll under way when the editor was left must not carry into the next visit: it would
// slide the view off (0, 0), leaving a black column, or let the pointer paint outside the map.
TEST_F(EditorEntry, AScrollUnderWayIsDroppedOnEntry)
{
    const struct {
        int offset_x, offset_y;
    } cases[] = {{16, -24}, {-24, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "offsets " << c.offset_x << ", " << c.offset_y);
        editor.offset_x = c.offset_x;
        editor.offset_y = c.offset_y;
        editor.selected_tile = 7;
        enter_map_editor(editor);
        EXPECT_EQ(editor.offset_x, 0);
        EXPECT_EQ(editor.offset_y, 0);

        // The pointer on the bottom-right cell of the view with the left button held, for
        // longer than a scroll would take to finish.
        mouse_x = 615;
        mouse_y = 460;
        mouse_b = 1;
        for (int frame = 0; frame < 6; frame++) {
            draw_map_editor(editor);
            handle_map_editor_input(editor);
        }
        mouse_b = 0;
        EXPECT_EQ(editor.scroll_x, 0);
        EXPECT_EQ(editor.scroll_y, 0);
        for (int layer = 0; layer < MAP_LAYERS; layer++)
            for (int column = 0; column < MAP_MAX_CELLS; column++)
                for (int row = 0; row < MAP_MAX_CELLS; row++) {
                    int expected = (layer == 0 && column == 19 && row == 14) ? 7 : layer == 0 ? 1 : 0;
                    ASSERT_EQ(current_map.cells[layer][column][row], expected)
                        << "layer " << layer << ", cell " << column << ", " << row;
                }
        draw_map_editor(editor);
        for (int y : {8, 200, 424})  // the upper half of a cell, where the row below does not reach
            EXPECT_EQ(getpixel(back_buffer, 0, y), tile_body_colour(1)) << "left column at y " << y;
    }
}

// The menu, one frame's input at a time, built as it is after a screen opened over it left
// its own texts behind. Save, restore and the two other editors' buttons do nothing.
TEST_F(EditorEntry, TheMenuClosesOnContinueEscapeOrQuit)
{
    const struct {
        const char *what;
        int button;  // clicked in the frame
        bool escape;  // released in the frame
        bool open;
        bool quit;
    } frames[] = {
        {"nothing", NO_BUTTON, false, true, false},
        {"save", MENU_SAVE, false, true, false},
        {"restore", MENU_RESTORE, false, true, false},
        {"faction editor", MENU_FACTION_EDITOR, false, true, false},
        {"preparation editor", MENU_PREPARATION_EDITOR, false, true, false},
        {"continue", MENU_CONTINUE, false, false, false},
        {"escape", NO_BUTTON, true, false, false},
        {"quit", MENU_QUIT, false, false, true},
    };
    dir.write_button("big_01", 256, 32, makecol(90, 60, 30));
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        clear_text_table(screen_text);
        add_text_entry(screen_text, "quit", "Left over");
        reset_screen_widgets();
        build_map_editor_menu();
        EXPECT_EQ(label_pool[MENU_QUIT].text, "Leave") << "the menu reads the editor's texts again";
        editor.quit = false;
        latch_frame_input(f.button, f.escape);
        EXPECT_EQ(handle_map_editor_menu_input(editor), f.open);
        EXPECT_EQ(editor.quit, f.quit);
    }
    close_map_editor_menu();
}

}  // namespace
