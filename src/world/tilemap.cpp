// Tile set, tile map and the wall probes.
#include "world/tilemap.h"

#include <algorithm>
#include <stdexcept>

#include "world/sprites.h"

// Cuts one picture into the tile set, draws the part of the map a camera sees, and tells walking
// characters whether the next pixel is free. TileMap links the two halves: DrawMap turns its
// numbers into pictures through Tiles, the probes turn them into yes or no through SolidTiles.
// Pixel positions count from 0 and map tiles from 1, hence the + 1 wherever a position becomes a
// tile. DrawMap shows nothing until BuildTileSet has filled Tiles, while the probes need only the
// map and the sprite slots.
uint8_t TileMap[MAP_SIZE + 1][MAP_SIZE + 1];
BitmapPtr Tiles[TILE_COUNT];

namespace {

// Rock, the wall's rims and faces, and the wall columns beside them; the floor pieces that carry
// a wall's shadow do not block.
constexpr std::array<bool, 256> MakeSolidTiles() {
  std::array<bool, 256> solid{};
  using namespace tile;
  const int pieces[] = {ROCK,
                        UPPER_EDGE,
                        UPPER_EDGE + 1,
                        RIM_EAST_ODD,
                        RIM_EAST_EVEN,
                        RIM_WEST_ODD,
                        RIM_WEST_EVEN,
                        EDGE_OPEN_WEST_CORNER,
                        EDGE_OPEN_EAST_CORNER,
                        EDGE_WALL_WEST_WALL,
                        EDGE_WALL_WEST_END,
                        EDGE_WALL_WEST_WALL_ABOVE,
                        EDGE_WALL_EAST_WALL,
                        EDGE_WALL_EAST_END,
                        EDGE_WALL_EAST_WALL_ABOVE};
  for (int n : pieces) solid[n] = true;
  // Columns three bands tall, one band to a tile row.
  const int columns[] = {FACE_TOP,           FACE_TOP + 1,        FACE_OPEN_WEST_END,
                         FACE_OPEN_EAST_END, FACE_WALL_WEST_WALL, FACE_WALL_WEST_END,
                         FACE_WALL_EAST_END, FACE_WALL_EAST_WALL};
  for (int top : columns) {
    // FACE_OPEN_WEST_END, 39, marks 39, 47 and 55; the fourth piece, 63, is floor and stays
    // walkable.
    for (int band = 0; band < 3; ++band) solid[top + BAND_STEP * band] = true;
  }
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
  // Cut into a local set first: a throw halfway frees the new pieces and leaves Tiles as it was.
  BitmapPtr cut[TILE_COUNT];
  for (int i = 0; i < TILE_COUNT; ++i) {
    cut[i].reset(create_bitmap(TILE_SIZE, TILE_SIZE));
    if (!cut[i]) throw std::runtime_error("Can't create tile bitmap.");
    // Tile 43 comes from column 3, row 5 of the picture, at pixel (192, 320).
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
  // The loops below include their upper bound, so a target 650 wide gets 12 columns; a camera 63
  // pixels into a tile needs them all, 63 + 650 being 713 pixels.
  const int cols = std::min(target->w / TILE_SIZE + 1, MAP_SIZE);
  const int rows = std::min(target->h / TILE_SIZE + 1, MAP_SIZE);
  const int tx0 = camX / TILE_SIZE + 1;
  const int ty0 = camY / TILE_SIZE + 1;
  // The first row and column start off the target by the part already scrolled past: camX 100
  // gives tile column 2 at x = -36.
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

bool Blocked(int32_t slot, TSide side) {
  if (!IsSpriteSlot(slot)) return true;
  const TSpriteSlot& s = SpriteSlots[slot];
  const bool eastWest = side == TSide::West || side == TSide::East;
  // Only a footprint flush with the tile grid in the step's axis is about to enter new tiles.
  const int along = eastWest ? s.X : s.Y;
  const int across = eastWest ? s.Y : s.X;
  if (along % TILE_SIZE != 0) return false;
  const int dx = side == TSide::West ? -1 : side == TSide::East ? 1 : 0;
  const int dy = side == TSide::North ? -1 : side == TSide::South ? 1 : 0;
  const int tx = s.X / TILE_SIZE + 1 + dx, ty = s.Y / TILE_SIZE + 1 + dy;
  // Off the grid in the other axis, the footprint overlaps the next tile along the edge too.
  if (SolidAt(tx, ty)) return true;
  return across % TILE_SIZE != 0 && SolidAt(eastWest ? tx : tx + 1, eastWest ? ty + 1 : ty);
}
