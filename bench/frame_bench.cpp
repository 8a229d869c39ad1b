// frame_bench.cpp -- editor frames against the 16.7 ms of a 60 Hz frame: the heaviest one, the one a user can make, and the copy to the display
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <chrono>
#include <cstring>

#include "core/present.h"
#include "core/startup.h"
#include "editor/map.h"
#include "editor/map_editor.h"
#include "widgets/panel.h"

namespace {

// Opaque tiles whose overhang is half mask colour, like trees and walls.
BITMAP *make_tileset()
{
    BITMAP *tileset = create_bitmap(64, 48 * 26);
    clear_to_color(tileset, makecol(255, 0, 255));
    for (int t = 1; t <= 25; t++) {
        rectfill(tileset, 32, 48 * t + 16, 63, 48 * t + 47, makecol(8 * t, 120, 200 - 4 * t));
        rectfill(tileset, 40, 48 * t, 55, 48 * t + 15, makecol(200, 8 * t, 40));
    }
    return tileset;
}

void set_up_heaviest_map()
{
    reset_map(current_map);
    current_map.tileset = make_tileset();
    for (int layer = 0; layer < MAP_LAYERS; layer++)
        for (int c = 0; c < MAP_MAX_CELLS; c++)
            for (int r = 0; r < MAP_MAX_CELLS; r++)
                current_map.cells[layer][c][r] = 1 + (layer * 7 + c + r) % 25;
    current_map.show_grid = true;
    editor_state = MapEditor{};
    editor_state.scroll_x = editor_state.scroll_y = 10;
    editor_state.scroll_divisor = 4;
    editor_state.selected_tile = 12;
    mouse_x = 300;
    mouse_y = 200;
}

// What a user can paint in this build: ground tiles in layer 0 only (the editor has no layer key),
// with the grid on, the cursor square and the tile preview.
void set_up_user_map()
{
    set_up_heaviest_map();
    for (int layer = 0; layer < MAP_LAYERS; layer++)
        for (int c = 0; c < MAP_MAX_CELLS; c++)
            for (int r = 0; r < MAP_MAX_CELLS; r++)
                current_map.cells[layer][c][r] = layer == 0 ? 1 + (c * 3 + r) % 12 : 0;
}

// present_frame copies back_buffer to the display. Without one, the display is a memory bitmap
// of the same size and depth behind a driver record that knows only the size, so vsync returns
// at once: this measures the program's own copy, not the X server's work after it.
GFX_DRIVER display_driver;

void set_up_display()
{
    memset(&display_driver, 0, sizeof display_driver);
    display_driver.w = SCREEN_WIDTH;
    display_driver.h = SCREEN_HEIGHT;
    gfx_driver = &display_driver;
    if (!screen)
        screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
}

void editor_frame()
{
    draw_map_editor(editor_state);
}

// The same 4 x 17 x 22 masked blits that draw_map makes, and nothing else.
void bare_blits()
{
    for (int layer = 0; layer < MAP_LAYERS; layer++)
        for (int r = -1; r < VIEW_ROWS + 1; r++)
            for (int c = -1; c < VIEW_COLUMNS + 1; c++)
                masked_blit(current_map.tileset, back_buffer, TILESET_COLUMN_X,
                            TILE_IMAGE_HEIGHT * (1 + (layer * 7 + c + r + 20) % 25), TILE_SIZE * c,
                            TILE_SIZE * r - 16, TILE_SIZE, TILE_IMAGE_HEIGHT);
}

void BM_EditorFrame(benchmark::State &state)
{
    set_up_heaviest_map();
    for (auto _ : state) {
        editor_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

void BM_UserFrame(benchmark::State &state)
{
    set_up_user_map();
    for (auto _ : state) {
        editor_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UserFrame)->Unit(benchmark::kMillisecond);

void BM_CopyToDisplay(benchmark::State &state)
{
    set_up_user_map();
    set_up_display();
    editor_frame();
    for (auto _ : state) {
        present_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyToDisplay)->Unit(benchmark::kMillisecond);

// The work of one frame a user sees: the user's editing frame and its copy to the display.
void BM_UserFrameAndCopy(benchmark::State &state)
{
    set_up_user_map();
    set_up_display();
    for (auto _ : state) {
        editor_frame();
        present_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UserFrameAndCopy)->Unit(benchmark::kMillisecond);

void BM_BareBlits(benchmark::State &state)
{
    set_up_heaviest_map();
    for (auto _ : state) {
        bare_blits();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareBlits)->Unit(benchmark::kMillisecond);

double seconds_for(void (*work)(), int repeats)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; i++)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both kinds of work interleaved in one loop, so that the ratio sees the same machine load.
void BM_FrameOverBlits(benchmark::State &state)
{
    set_up_heaviest_map();
    const int repeats = 10;
    double frame_total = 0, blits_total = 0;
    for (auto _ : state) {
        double frame = seconds_for(editor_frame, repeats);
        double blits = seconds_for(bare_blits, repeats);
        frame_total += frame;
        blits_total += blits;
        state.SetIterationTime(frame / repeats);
    }
    state.counters["frame_ms"] = 1000 * frame_total / (repeats * state.iterations());
    state.counters["blits_ms"] = 1000 * blits_total / (repeats * state.iterations());
    state.counters["ratio"] = frame_total / blits_total;
}
BENCHMARK(BM_FrameOverBlits)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(32);
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
