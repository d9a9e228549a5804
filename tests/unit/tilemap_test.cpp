// Tile set, tile map drawing and the wall probes.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

// Red climbs by 4 per number and tops out at 252 for 63, so no two of the 64 tiles share a colour.
// Tile 9, for example, is (36, 219, 77), as 9 * 37 = 333 wraps to 77.
int TileColour(int i) { return makecol(i * 4, 255 - i * 4, (i * 37) % 256); }

BitmapPtr TileSetPicture(int w, int h) {
  BitmapPtr picture(create_bitmap(w, h));
  // Magenta marks what lies outside the 8 x 8 block of tiles. Its red of 255 is above that of any
  // tile, so a cut in the wrong place shows.
  clear_to_color(picture.get(), makecol(255, 0, 255));
  for (int i = 0; i < 64; ++i) {
    const int x = (i % 8) * 64, y = (i / 8) * 64;
    // rectfill includes both corners, hence + 63 for a 64-pixel square.
    rectfill(picture.get(), x, y, x + 63, y + 63, TileColour(i));
  }
  return picture;
}

// Neighbours in a row differ by 1 and in a column by 13, so drawing one tile off gives another
// colour: (1, 1) is 14, (2, 1) is 15 and (1, 2) is 27.
int NumberAt(int tx, int ty) { return (tx + 13 * ty) % 64; }

class TileMapTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    // Allegro's drawing mode is global and rectfill obeys it, so it is set before the picture is
    // painted.
    solid_mode();
    // The picture is freed at the end of this statement, so the tests read Tiles when their source
    // is gone.
    BuildTileSet(TileSetPicture(512, 512).get());
    for (int tx = 1; tx <= MAP_SIZE; ++tx) {
      for (int ty = 1; ty <= MAP_SIZE; ++ty) TileMap[tx][ty] = NumberAt(tx, ty);
    }
  }
  void TearDown() override { FreeTileSet(); }
};

}  // namespace

TEST_F(TileMapTest, TileSetIsCutRowByRowAndAPictureTooSmallKeepsTheOldSet) {
  // At 1024 pixels wide, 16 tiles would fit in a row. The cut must still take 8, or tile 8 would
  // come from the magenta half.
  BuildTileSet(TileSetPicture(1024, 512).get());
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(Tiles[i]);
    EXPECT_EQ(Tiles[i]->w, 64);
    EXPECT_EQ(getpixel(Tiles[i].get(), 0, 0), TileColour(i)) << i;
    EXPECT_EQ(getpixel(Tiles[i].get(), 63, 63), TileColour(i)) << i;
  }
  BITMAP* kept = Tiles[9].get();
  // Each size is one pixel short in one direction only, so both width and height have to be
  // checked.
  for (auto size : {std::make_pair(512, 511), std::make_pair(511, 512)}) {
    BitmapPtr small(create_bitmap(size.first, size.second));
    clear_to_color(small.get(), makecol(1, 2, 3));
    try {
      BuildTileSet(small.get());
      ADD_FAILURE() << "accepted " << size.first << " x " << size.second;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Tile set bitmap size isn't correct.");
    }
  }
  // The same pointer shows that the set was not rebuilt, and the pixel below that its content was
  // not painted over.
  EXPECT_EQ(Tiles[9].get(), kept);
  EXPECT_EQ(getpixel(Tiles[9].get(), 5, 5), TileColour(9));
  FreeTileSet();
  for (const auto& tile : Tiles) EXPECT_FALSE(tile);
}

TEST_F(TileMapTest, DrawMapPutsTheCameraTilesWhereTheyShow) {
  BitmapPtr target(create_bitmap(640, 480));
  // The expected tile is (camera + screen) / 64 + 1 on each axis. With camera x 100, screen x 27
  // gives 127 / 64 + 1 = 2 and screen x 28 gives 128 / 64 + 1 = 3.
  const struct {
    int CamX, CamY, ScreenX, ScreenY, Tx, Ty;
  } cases[] = {{0, 0, 0, 0, 1, 1},
               {0, 0, 639, 479, 10, 8},
               {0, 0, 64, 0, 2, 1},
               {100, 70, 0, 0, 2, 2},
               {100, 70, 27, 57, 2, 2},
               {100, 70, 28, 57, 3, 2},
               {100, 70, 27, 58, 2, 3},
               {100, 70, 639, 479, 12, 9},
               {3584, 3744, 0, 0, 57, 59},
               {3584, 3744, 639, 479, 66, 66},
               {3584, 3744, 575, 415, 65, 65}};
  for (const auto& c : cases) {
    clear_bitmap(target.get());
    DrawMap(target.get(), c.CamX, c.CamY);
    EXPECT_EQ(getpixel(target.get(), c.ScreenX, c.ScreenY), TileColour(NumberAt(c.Tx, c.Ty)))
        << "camera " << c.CamX << "," << c.CamY << " screen " << c.ScreenX << "," << c.ScreenY;
  }
}

TEST_F(TileMapTest, DrawMapSkipsIndicesBeyondTheMap) {
  // A target wider and taller than the view shows where columns 67, 68 and row 67 would go.
  BitmapPtr target(create_bitmap(704, 544));
  const int empty = makecol(1, 1, 1);
  clear_to_color(target.get(), empty);
  // 3584 + 640 and 3744 + 480 are both 4224 = 66 * 64, so column 67 would begin at screen x 640
  // and row 67 at screen y 480.
  DrawMap(target.get(), 3584, 3744);
  EXPECT_EQ(getpixel(target.get(), 639, 479), TileColour(NumberAt(66, 66)));
  EXPECT_EQ(getpixel(target.get(), 640, 100), empty);
  EXPECT_EQ(getpixel(target.get(), 703, 100), empty);
  EXPECT_EQ(getpixel(target.get(), 100, 480), empty);
  EXPECT_EQ(getpixel(target.get(), 100, 543), empty);
}

namespace {

// Which single solid tile around the slot's tile makes the probe answer true.
std::set<std::pair<int, int>> TilesProbed(TSide side, int x, int y) {
  std::set<std::pair<int, int>> probed;
  SpriteSlots[0].X = x;
  SpriteSlots[0].Y = y;
  // Map indices start at 1. The loops reach two tiles each way, so the position must lie at least
  // that far inside the map; 128, 192 gives tile 3, 4.
  const int tx = x / 64 + 1, ty = y / 64 + 1;
  for (int cx = tx - 2; cx <= tx + 2; ++cx) {
    for (int cy = ty - 2; cy <= ty + 2; ++cy) {
      // The map is cleared for each candidate, so a true answer can come only from the one wall
      // set below.
      for (int i = 1; i <= MAP_SIZE; ++i) {
        for (int j = 1; j <= MAP_SIZE; ++j) TileMap[i][j] = 0;
      }
      TileMap[cx][cy] = TILE_WALL;
      if (Blocked(0, side)) probed.insert({cx, cy});
    }
  }
  return probed;
}

using Cells = std::set<std::pair<int, int>>;

}  // namespace

TEST(WallProbes, LookOnlyAtTheTilesTheFootprintWouldEnter) {
  EXPECT_EQ(TilesProbed(TSide::West, 128, 192), (Cells{{2, 4}}));
  EXPECT_EQ(TilesProbed(TSide::East, 128, 192), (Cells{{4, 4}}));
  EXPECT_EQ(TilesProbed(TSide::North, 128, 192), (Cells{{3, 3}}));
  EXPECT_EQ(TilesProbed(TSide::South, 128, 192), (Cells{{3, 5}}));
  // 200 is 8 pixels past a row boundary, so the footprint covers rows 4 and 5 and a sideways step
  // meets two tiles. A step north or south stays within those rows and enters nothing new.
  EXPECT_EQ(TilesProbed(TSide::West, 128, 200), (Cells{{2, 4}, {2, 5}}));
  EXPECT_EQ(TilesProbed(TSide::East, 128, 200), (Cells{{4, 4}, {4, 5}}));
  EXPECT_EQ(TilesProbed(TSide::South, 128, 200), Cells{});
  EXPECT_EQ(TilesProbed(TSide::North, 128, 200), Cells{});
  EXPECT_EQ(TilesProbed(TSide::North, 130, 192), (Cells{{3, 3}, {4, 3}}));
  EXPECT_EQ(TilesProbed(TSide::South, 130, 192), (Cells{{3, 5}, {4, 5}}));
  EXPECT_EQ(TilesProbed(TSide::East, 130, 192), Cells{});
  EXPECT_EQ(TilesProbed(TSide::West, 130, 192), Cells{});
}

TEST(WallProbes, SolidNumbersAndTheMapsEdge) {
  int solid = 0;
  for (int n = 0; n < 64; ++n) solid += SolidTiles[n];
  EXPECT_EQ(solid, 39);
  // Here the west probe looks at tile 2, 4 alone, so whatever else an earlier test left in the map
  // does not matter.
  SpriteSlots[0].X = 128;
  SpriteSlots[0].Y = 192;
  const struct {
    int Number;
    bool Blocks;
  } cases[] = {{0, false}, {4, false},  {5, true},   {33, false}, {36, false},
               {61, true}, {62, false}, {63, false}, {200, false}};
  for (const auto& c : cases) {
    TileMap[2][4] = static_cast<uint8_t>(c.Number);
    EXPECT_EQ(Blocked(0, TSide::West), c.Blocks) << c.Number;
  }

  // Beyond the map counts as wall, even with floor on the ring itself.
  for (int i = 1; i <= MAP_SIZE; ++i) {
    for (int j = 1; j <= MAP_SIZE; ++j) TileMap[i][j] = 0;
  }
  SpriteSlots[0].X = 0;
  SpriteSlots[0].Y = 0;
  EXPECT_TRUE(Blocked(0, TSide::West));
  EXPECT_TRUE(Blocked(0, TSide::North));
  EXPECT_FALSE(Blocked(0, TSide::East));
  EXPECT_FALSE(Blocked(0, TSide::South));
  // Column 66 is the last, so a step east leaves the map, while a step west enters column 65,
  // which is floor.
  SpriteSlots[0].X = 65 * 64;
  SpriteSlots[0].Y = 65 * 64 - 10;  // off the row boundary: the probe also looks one row down
  EXPECT_TRUE(Blocked(0, TSide::East));
  EXPECT_FALSE(Blocked(0, TSide::West));
  SpriteSlots[0].Y = 65 * 64;
  EXPECT_TRUE(Blocked(0, TSide::South));
  // Slot numbers outside 0 to MAX_SPRITES - 1 must answer blocked too.
  EXPECT_TRUE(Blocked(-1, TSide::West));
  EXPECT_TRUE(Blocked(MAX_SPRITES, TSide::South));
}
