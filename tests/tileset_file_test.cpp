// tileset_file_test.cpp -- checks the shipped tileset picture against the layout the map drawing reads
#include <allegro.h>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "editor/map.h"
#include "core/picture.h"

namespace {

const char *const TILESET_PATH = DATA_FOLDER TILESET_FOLDER "001.png";
const int LAST_GROUND_TILE = 18;  // tiles 1..18 lie flat; from 19 on they may rise over the cell above
const int OVERHANG = TILE_IMAGE_HEIGHT - TILE_SIZE;  // rows of a tile drawn over the cell above

// What meets a tile's side, so that neighbours join: grass, a road running out of the cell, water,
// a shore's bay (water over the middle of the side, sand at its two ends), the side of a shore
// (grass but for a sandy tip by the water), or something the check leaves alone (a bridge's deck).
enum Edge { GRASS, ROAD, WATER, BAY, SHORE_SIDE, ANY };
const int SHORE_TIP = 6;  // pixels next to the water at each end of a shore's sides that need not be grass
const int GRASS_TILE = 1, ROAD_EAST_WEST = 2, ROAD_NORTH_SOUTH = 3, WATER_TILE = 13;

struct Joins {
    int tile;
    const char *name;
    Edge north, east, south, west;
};

const Joins JOINS[] = {
    {1, "grass", GRASS, GRASS, GRASS, GRASS},
    {2, "road east-west", GRASS, ROAD, GRASS, ROAD},
    {3, "road north-south", ROAD, GRASS, ROAD, GRASS},
    {4, "crossing", ROAD, ROAD, ROAD, ROAD},
    {5, "bend north-east", ROAD, ROAD, GRASS, GRASS},
    {6, "bend east-south", GRASS, ROAD, ROAD, GRASS},
    {7, "bend south-west", GRASS, GRASS, ROAD, ROAD},
    {8, "bend west-north", ROAD, GRASS, GRASS, ROAD},
    {9, "junction without north", GRASS, ROAD, ROAD, ROAD},
    {10, "junction without east", ROAD, GRASS, ROAD, ROAD},
    {11, "junction without south", ROAD, ROAD, GRASS, ROAD},
    {12, "junction without west", ROAD, ROAD, ROAD, GRASS},
    {13, "water", WATER, WATER, WATER, WATER},
    {14, "shore, water north", BAY, SHORE_SIDE, GRASS, SHORE_SIDE},
    {15, "shore, water east", SHORE_SIDE, BAY, SHORE_SIDE, GRASS},
    {16, "shore, water south", GRASS, SHORE_SIDE, BAY, SHORE_SIDE},
    {17, "shore, water west", SHORE_SIDE, GRASS, SHORE_SIDE, BAY},
    {18, "bridge east-west", WATER, ANY, WATER, ANY},
    {19, "bridge north-south", ANY, WATER, ANY, WATER},
};

class TilesetFile : public ::testing::Test {
protected:
    static BITMAP *sheet;

    static void SetUpTestSuite()
    {
        std::string why;
        sheet = load_picture(TILESET_PATH, "cannot load %s", why);
    }
    static void TearDownTestSuite()
    {
        if (sheet)
            destroy_bitmap(sheet);
        sheet = NULL;
    }

    void SetUp() override { ASSERT_NE(sheet, nullptr) << "cannot load " << TILESET_PATH; }

    // Magenta, and the pink that loading turns into magenta, are both left out when drawn.
    static bool is_mask(int x, int y)
    {
        int depth = bitmap_color_depth(sheet);
        int c = getpixel(sheet, x, y);
        int r = getr_depth(depth, c), g = getg_depth(depth, c), b = getb_depth(depth, c);
        return r == 255 && b == 255 && (g == 0 || g == 128);
    }

    // Counts the mask pixels of tile t in its rows first_row .. last_row.
    static int mask_pixels(int t, int first_row, int last_row)
    {
        int count = 0;
        for (int y = first_row; y <= last_row; y++)
            for (int x = 0; x < TILE_SIZE; x++)
                if (is_mask(TILESET_COLUMN_X + x, TILE_IMAGE_HEIGHT * t + y))
                    count++;
        return count;
    }

    // Whether side `side` (0 north, 1 east, 2 south, 3 west) of tile a shows the same pixels as
    // that side of tile b, from pixel first to pixel last along it (west to east, north to south):
    // then a joins whatever b joins there.
    static bool same_side(int a, int b, int side, int first = 0, int last = TILE_SIZE - 1)
    {
        for (int i = first; i <= last; i++) {
            int x = side == 1 ? TILE_SIZE - 1 : side == 3 ? 0 : i;
            int y = OVERHANG + (side == 0 ? 0 : side == 2 ? TILE_SIZE - 1 : i);
            if (getpixel(sheet, TILESET_COLUMN_X + x, TILE_IMAGE_HEIGHT * a + y) !=
                getpixel(sheet, TILESET_COLUMN_X + x, TILE_IMAGE_HEIGHT * b + y))
                return false;
        }
        return true;
    }
};

BITMAP *TilesetFile::sheet = NULL;

TEST_F(TilesetFile, HoldsEveryTileTheEditorOffers)
{
    EXPECT_GE(sheet->w, TILESET_COLUMN_X + TILE_SIZE);
    EXPECT_GE(sheet->h, TILE_IMAGE_HEIGHT * (HIGHEST_TILE + 1));
}

TEST_F(TilesetFile, EveryTileShowsSomethingOnItsCell)
{
    const int cell_pixels = TILE_SIZE * (TILE_IMAGE_HEIGHT - OVERHANG);
    for (int t = 1; t <= HIGHEST_TILE; t++) {
        SCOPED_TRACE(t);
        EXPECT_LT(mask_pixels(t, OVERHANG, TILE_IMAGE_HEIGHT - 1), cell_pixels);
    }
}

// A fresh map is tile 1 everywhere, so tile 1 must cover its cell fully and
// must not reach up, or it would hide the lower half of whatever stands above.
// The other ground tiles share that rule so they can sit anywhere among grass.
TEST_F(TilesetFile, GroundTilesCoverTheirCellAndLeaveTheOverhangClear)
{
    const int overhang_pixels = TILE_SIZE * OVERHANG;
    for (int t = 1; t <= LAST_GROUND_TILE; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(mask_pixels(t, OVERHANG, TILE_IMAGE_HEIGHT - 1), 0);
        EXPECT_EQ(mask_pixels(t, 0, OVERHANG - 1), overhang_pixels);
    }
}

// Objects are painted onto the grass map on layer 0, where nothing lies
// beneath them, so each brings its own ground: a hole would show black.
TEST_F(TilesetFile, ObjectTilesStandOnGroundOfTheirOwn)
{
    for (int t = LAST_GROUND_TILE + 1; t <= HIGHEST_TILE; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(mask_pixels(t, OVERHANG, TILE_IMAGE_HEIGHT - 1), 0);
    }
}

// Roads, water and shores are painted so that any two of them whose sides should meet do meet
// without a seam: each side is pixel for pixel the grass's, the straight road's across that side, or
// the water's. A road that bends, branches or crosses thus runs on into any road beside it, a shore
// meets the lake on one side and grass on the other three, and so a lake closes at its corners
// with plain grass.
TEST_F(TilesetFile, RoadsWaterAndShoresJoinTheirNeighbours)
{
    for (const Joins &j : JOINS) {
        SCOPED_TRACE(j.name);
        const Edge sides[4] = {j.north, j.east, j.south, j.west};
        for (int side = 0; side < 4; side++) {
            SCOPED_TRACE(side);
            const int last = TILE_SIZE - 1;
            switch (sides[side]) {
            case GRASS:
                EXPECT_TRUE(same_side(j.tile, GRASS_TILE, side));
                break;
            case WATER:
                EXPECT_TRUE(same_side(j.tile, WATER_TILE, side));
                break;
            case ROAD:
                EXPECT_TRUE(same_side(j.tile, side % 2 ? ROAD_EAST_WEST : ROAD_NORTH_SOUTH, side));
                break;
            case BAY:
                EXPECT_TRUE(same_side(j.tile, WATER_TILE, side, SHORE_TIP, last - SHORE_TIP));
                EXPECT_FALSE(same_side(j.tile, WATER_TILE, side, 0, 0)) << "the bay runs out at the corner";
                break;
            case SHORE_SIDE: {
                // the water lies on the side whose edge is the bay; the tip is at that end
                bool water_first = j.north == BAY || j.west == BAY;
                EXPECT_TRUE(same_side(j.tile, GRASS_TILE, side, water_first ? SHORE_TIP : 0,
                                      water_first ? last : last - SHORE_TIP));
                break;
            }
            case ANY:
                break;
            }
        }
    }
    // and the road's two sides are not the grass's, or the check above would prove nothing
    EXPECT_FALSE(same_side(ROAD_EAST_WEST, GRASS_TILE, 1));
    EXPECT_FALSE(same_side(ROAD_NORTH_SOUTH, GRASS_TILE, 0));
}

}  // namespace
