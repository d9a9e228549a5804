// Draws a whole level with the real tiles into one big picture, to check how the walls join.
// Usage: levelshot <out.bmp|.pcx|.tga> sample             a hand-made map holding every piece
//        levelshot <out.bmp|.pcx|.tga> tiles              the tile set itself
//        levelshot <out.bmp|.pcx|.tga> level <seed> [dir] a generated level with its characters,
//                                                         drawn from the data files in dir
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "art/tiles.h"
#include "data/data.h"
#include "main/config.h"
#include "main/game.h"
#include "main/random.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

bool Floor(int x, int y) { return TileMap[x][y] < 5; }
bool FloorAt(int x, int y) {
  return x >= 1 && x <= MAP_SIZE && y >= 1 && y <= MAP_SIZE && Floor(x, y);
}

// The dungeon's three wall passes, for drawing hand-made maps.
void Decorate() {
  int v = 0;
  for (int y = 1; y <= MAP_SIZE; ++y)
    for (int x = 1; x <= MAP_SIZE; ++x) {
      if (TileMap[x][y] != 5) continue;
      if (FloorAt(x, y - 1)) {
        TileMap[x][y] = static_cast<uint8_t>(58 + v);
        v ^= 1;
      } else if (FloorAt(x, y + 1)) {
        TileMap[x][y] = static_cast<uint8_t>(10 + v);
        TileMap[x][y + 1] = static_cast<uint8_t>(18 + v);
        TileMap[x][y + 2] = static_cast<uint8_t>(26 + v);
        v ^= 1;
      }
    }
  for (int y = 1; y <= MAP_SIZE; ++y) {
    const int w = (y - 1) % 2;
    for (int x = 1; x <= MAP_SIZE; ++x) {
      if (TileMap[x][y] != 5) continue;
      if (FloorAt(x + 1, y))
        TileMap[x][y] = static_cast<uint8_t>(w ? 40 : 32);
      else if (FloorAt(x - 1, y))
        TileMap[x][y] = static_cast<uint8_t>(w ? 45 : 37);
    }
  }
  for (int y = 1; y <= MAP_SIZE; ++y)
    for (int x = 1; x <= MAP_SIZE; ++x) {
      const int t = TileMap[x][y];
      if (t != 10 && t != 11 && t != 58 && t != 59) continue;
      const int W = TileMap[x - 1][y], E = TileMap[x + 1][y];
      auto set = [](int tx, int ty, int n) { TileMap[tx][ty] = static_cast<uint8_t>(n); };
      if (t == 10 || t == 11) {
        if (W == 5) {
          for (int k = 0; k < 3; ++k) set(x - 1, y + k, 8 + 8 * k), set(x, y + k, 9 + 8 * k);
          set(x, y + 3, 33);
        } else if (W < 5) {
          for (int k = 0; k < 4; ++k) set(x - 1, y + k, 38 + 8 * k), set(x, y + k, 39 + 8 * k);
        } else if (E < 5) {
          for (int k = 0; k < 4; ++k) set(x + 1, y + k, 7 + 8 * k), set(x, y + k, 6 + 8 * k);
        } else if (E == 5) {
          for (int k = 0; k < 3; ++k) set(x + 1, y + k, 13 + 8 * k), set(x, y + k, 12 + 8 * k);
        }
      } else {
        if (W == 5)
          set(x - 1, y, 56), set(x, y, 57), set(x - 1, y - 1, 48), set(x, y - 1, 49);
        else if (W < 5)
          set(x - 1, y, 42), set(x, y, 43), set(x - 1, y - 1, 34), set(x, y - 1, 35);
        else if (E < 5)
          set(x + 1, y, 51), set(x, y, 50), set(x, y - 1, 41);
        else if (E == 5)
          set(x + 1, y, 61), set(x, y, 60), set(x + 1, y - 1, 53), set(x, y - 1, 52);
      }
    }
}

void Block(int x0, int y0, int w, int h) {
  for (int x = x0; x < x0 + w; ++x)
    for (int y = y0; y < y0 + h; ++y) TileMap[x][y] = 5;
}

// Blocks in open floor, blocks on the ring, and blocks that touch each other, in the top-left
// 24 x 24 tiles.
void SampleMap() {
  uint32_t state = 12345;
  for (int y = 1; y <= MAP_SIZE; ++y)
    for (int x = 1; x <= MAP_SIZE; ++x) {
      state = state * 1103515245u + 12345u;
      const bool ring = x == 1 || y == 1 || x == MAP_SIZE || y == MAP_SIZE;
      TileMap[x][y] = static_cast<uint8_t>(ring ? 5 : (state >> 16) % 5);
    }
  Block(4, 6, 6, 4);    // free-standing
  Block(2, 14, 4, 5);   // on the west ring
  Block(12, 2, 5, 4);   // on the north ring
  Block(12, 12, 4, 5);  // two blocks side by side, the right one taller
  Block(16, 10, 4, 8);
  Block(9, 20, 8, 3);  // wide and low
  Block(20, 2, 3, 2);
  Block(20, 21, 4, 3);                      // meets the south edge of the crop
  Block(MAP_SIZE - 6, 5, 5, 5);             // on the east ring
  Block(2, MAP_SIZE - 5, 6, 5);             // in the south-west corner
  Block(MAP_SIZE - 6, MAP_SIZE - 6, 6, 6);  // in the south-east corner
  Decorate();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: levelshot <picture> sample | level <seed> [data folder]\n");
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 1;
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
  const std::string mode = argv[2];
  try {
    BitmapPtr level(create_bitmap(MAP_SIZE * TILE_SIZE, MAP_SIZE * TILE_SIZE));
    if (mode == "level") {
      SeedRandom(argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1);
      DataPath = std::string(argc > 4 ? argv[4] : ".") + "/";
      LoadData();
      BuildTileSet(TileSetBitmap);
      NewGameLists();
      GenerateLevel();
      DrawMap(level.get(), 0, 0);
      // Evenly lit: no light mask, and black as the lit colour at strength 0.
      set_trans_blender(0, 0, 0, 0);
      DrawSprites(level.get(), 0, 0);
      EnemyList.reset();
      PlayerList.reset();
      UnloadData();
    } else if (mode == "tiles") {
      level.reset(DrawTileSet().release());
    } else {
      BitmapPtr tileSet = DrawTileSet();
      BuildTileSet(tileSet.get());
      SampleMap();
      DrawMap(level.get(), 0, 0);
    }
    if (save_bitmap(argv[1], level.get(), nullptr) != 0)
      throw std::runtime_error("Can't write picture");
    FreeTileSet();
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
