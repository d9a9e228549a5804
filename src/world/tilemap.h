// Tile set, tile map and the wall probes every walking character asks before each step.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/allegro_ptr.h"
#include "world/tile_roles.h"

constexpr int MAP_SIZE = 66;
constexpr int TILE_SIZE = 64;
constexpr int TILE_COUNT = 64;
// The plain wall the level builder fills rock with, before it decorates the borders.
constexpr uint8_t TILE_WALL = tile::ROCK;

// TileMap[tx][ty], column first, both 1..MAP_SIZE; index 0 is unused so indices read as on the map.
extern uint8_t TileMap[MAP_SIZE + 1][MAP_SIZE + 1];
// SolidTiles[n]: tile number n blocks movement.
extern const std::array<bool, 256> SolidTiles;
// The 64 tile pictures, cut by BuildTileSet.
extern BitmapPtr Tiles[TILE_COUNT];

// Called at each level start with TileSetBitmap. Throws "Tile set bitmap size isn't correct."
// and keeps the old set when the picture is under 512 x 512.
void BuildTileSet(BITMAP* picture);
// Destroys the tile pictures; also at shutdown.
void FreeTileSet();
// Called once per frame by the game loop, after the map is generated: the tiles a camera at
// world (camX, camY) sees.
void DrawMap(BITMAP* target, int camX, int camY);

// The four ways a step goes, along one axis of the map.
enum class TSide { West, East, North, South };

// True when the character at `slot` may not step one pixel towards `side`. Called by
// WalkStep for each axis of every step.
bool Blocked(int32_t slot, TSide side);
