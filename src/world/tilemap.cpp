// Tile set, tile map and the wall probes.
#include "world/tilemap.h"

#include <algorithm>
#include <stdexcept>

#include "world/sprites.h"

uint8_t TileMap[MAP_SIZE + 1][MAP_SIZE + 1];
BitmapPtr Tiles[TILE_COUNT];

namespace {

constexpr std::array<bool, 256> MakeSolidTiles() {
  std::array<bool, 256> solid{};
  const int members[] = {5,  6,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20,
                         21, 22, 24, 25, 26, 27, 28, 29, 32, 37, 39, 40, 43, 45,
                         47, 48, 50, 53, 55, 56, 57, 58, 59, 60, 61};
  for (int n : members) solid[n] = true;
  return solid;
}

// Tiles beyond the map count as solid: every level is ringed by wall anyway.
bool SolidAt(int tx, int ty) {
  if (tx < 1 || tx > MAP_SIZE || ty < 1 || ty > MAP_SIZE) return true;
  return SolidTiles[TileMap[tx][ty]];
}

}  // namespace

const std::array<bool, 256> SolidTiles = MakeSolidTiles();

void BuildTileSet(BITMAP* picture) {
  if (picture == nullptr || picture->w < 8 * TILE_SIZE || picture->h < 8 * TILE_SIZE) {
    throw std::runtime_error("Tile set bitmap size isn't correct.");
  }
  BitmapPtr cut[TILE_COUNT];
  for (int i = 0; i < TILE_COUNT; ++i) {
    cut[i].reset(create_bitmap(TILE_SIZE, TILE_SIZE));
    if (!cut[i]) throw std::runtime_error("Can't create tile bitmap.");
    blit(picture, cut[i].get(), (i % 8) * TILE_SIZE, (i / 8) * TILE_SIZE, 0, 0, TILE_SIZE,
         TILE_SIZE);
  }
  FreeTileSet();
  std::move(std::begin(cut), std::end(cut), std::begin(Tiles));
}

void FreeTileSet() {
  for (BitmapPtr& tile : Tiles) tile.reset();
}

void DrawMap(BITMAP* target, int camX, int camY) {
  const int cols = std::min(target->w / TILE_SIZE + 1, MAP_SIZE);
  const int rows = std::min(target->h / TILE_SIZE + 1, MAP_SIZE);
  const int tx0 = camX / TILE_SIZE + 1;
  const int ty0 = camY / TILE_SIZE + 1;
  int y = -(camY % TILE_SIZE);
  for (int ty = ty0; ty <= ty0 + rows; ++ty, y += TILE_SIZE) {
    int x = -(camX % TILE_SIZE);
    for (int tx = tx0; tx <= tx0 + cols; ++tx, x += TILE_SIZE) {
      if (tx < 1 || ty < 1 || tx > MAP_SIZE || ty > MAP_SIZE) continue;
      BITMAP* tile = Tiles[TileMap[tx][ty] % TILE_COUNT].get();
      if (tile) blit(tile, target, 0, 0, x, y, TILE_SIZE, TILE_SIZE);
    }
  }
}

bool BlockedWest(int32_t slot) {
  if (slot < 0 || slot >= MAX_SPRITES) return true;
  const TSpriteSlot& s = SpriteSlots[slot];
  if (s.X % TILE_SIZE != 0) return false;
  const int tx = s.X / TILE_SIZE + 1, ty = s.Y / TILE_SIZE + 1;
  return SolidAt(tx - 1, ty) || (s.Y % TILE_SIZE != 0 && SolidAt(tx - 1, ty + 1));
}

bool BlockedEast(int32_t slot) {
  if (slot < 0 || slot >= MAX_SPRITES) return true;
  const TSpriteSlot& s = SpriteSlots[slot];
  if (s.X % TILE_SIZE != 0) return false;
  const int tx = s.X / TILE_SIZE + 1, ty = s.Y / TILE_SIZE + 1;
  return SolidAt(tx + 1, ty) || (s.Y % TILE_SIZE != 0 && SolidAt(tx + 1, ty + 1));
}

bool BlockedNorth(int32_t slot) {
  if (slot < 0 || slot >= MAX_SPRITES) return true;
  const TSpriteSlot& s = SpriteSlots[slot];
  if (s.Y % TILE_SIZE != 0) return false;
  const int tx = s.X / TILE_SIZE + 1, ty = s.Y / TILE_SIZE + 1;
  return SolidAt(tx, ty - 1) || (s.X % TILE_SIZE != 0 && SolidAt(tx + 1, ty - 1));
}

bool BlockedSouth(int32_t slot) {
  if (slot < 0 || slot >= MAX_SPRITES) return true;
  const TSpriteSlot& s = SpriteSlots[slot];
  if (s.Y % TILE_SIZE != 0) return false;
  const int tx = s.X / TILE_SIZE + 1, ty = s.Y / TILE_SIZE + 1;
  return SolidAt(tx, ty + 1) || (s.X % TILE_SIZE != 0 && SolidAt(tx + 1, ty + 1));
}
