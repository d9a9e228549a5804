// Tile roles: the tile set's numbers as the level builder writes them, the tile map blocks
// movement on them and the art tool draws them.
#pragma once

#include <cstdint>

// A tile set is 8 x 8 tiles; a piece that goes on one tile row down (the next band of a wall's
// front face) is the tile BAND_STEP further on.
namespace tile {

constexpr int BAND_STEP = 8;

// Plain floor, mixed at random: FLOOR .. FLOOR + FLOOR_VARIANTS - 1.
constexpr uint8_t FLOOR = 0;
constexpr int FLOOR_VARIANTS = 5;
// The top of solid rock. The builder fills walls with it and decorates the border afterwards.
constexpr uint8_t ROCK = 5;
// Drawn as rock, never placed by the builder.
constexpr uint8_t SPARE_ROCK[] = {36, 44};

// Two variants each, VARIANT + 0 and + 1, placed alternately along a wall.
constexpr uint8_t UPPER_EDGE = 58;  // the back rim of a block's top, floor to the north
constexpr uint8_t FACE_TOP = 10;    // front face, three bands: still on the block
constexpr uint8_t FACE_MIDDLE = FACE_TOP + BAND_STEP;     // on former floor
constexpr uint8_t FACE_BOTTOM = FACE_MIDDLE + BAND_STEP;  // on former floor

// Side rims of a block's top, one per row parity (odd map rows first).
constexpr uint8_t RIM_EAST_ODD = 32;  // floor to the east
constexpr uint8_t RIM_EAST_EVEN = 40;
constexpr uint8_t RIM_WEST_ODD = 37;  // floor to the west
constexpr uint8_t RIM_WEST_EVEN = 45;

// Where a front face ends, each column three bands tall (top band first, BAND_STEP apart), and
// floor columns four tall. Open: floor beside the end. Wall: it runs into a wall beside it.
constexpr uint8_t FACE_OPEN_WEST_END = 39;                                   // 39 47 55
constexpr uint8_t FACE_OPEN_WEST_FOOT = FACE_OPEN_WEST_END + 3 * BAND_STEP;  // floor below: 63
constexpr uint8_t FACE_OPEN_WEST_FLOOR = 38;  // 38 46 54 62, the floor column to its west
constexpr uint8_t FACE_OPEN_EAST_END = 6;     // 6 14 22
constexpr uint8_t FACE_OPEN_EAST_FOOT = FACE_OPEN_EAST_END + 3 * BAND_STEP;  // floor below: 30
constexpr uint8_t FACE_OPEN_EAST_FLOOR = 7;  // 7 15 23 31, the floor column to its east
constexpr uint8_t FACE_WALL_WEST_WALL = 8;   // 8 16 24, the wall column to its west
constexpr uint8_t FACE_WALL_WEST_END = 9;    // 9 17 25
constexpr uint8_t FACE_WALL_WEST_FOOT = 33;  // floor below that end
constexpr uint8_t FACE_WALL_EAST_END = 12;   // 12 20 28
constexpr uint8_t FACE_WALL_EAST_WALL = 13;  // 13 21 29, the wall column to its east

// Where an upper edge ends. Above: the tile a row up, over the named one.
constexpr uint8_t EDGE_OPEN_WEST_CORNER = 43;    // floor to its west
constexpr uint8_t EDGE_OPEN_WEST_FLOOR = 42;     // that floor
constexpr uint8_t EDGE_OPEN_WEST_ABOVE = 35;     // floor above the corner
constexpr uint8_t EDGE_OPEN_WEST_DIAGONAL = 34;  // floor above 42
constexpr uint8_t EDGE_OPEN_EAST_CORNER = 50;    // floor to its east
constexpr uint8_t EDGE_OPEN_EAST_FLOOR = 51;
constexpr uint8_t EDGE_OPEN_EAST_ABOVE = 41;  // floor above the corner
constexpr uint8_t EDGE_WALL_WEST_WALL = 56;   // the wall beside the edge's end, to the west
constexpr uint8_t EDGE_WALL_WEST_END = 57;
constexpr uint8_t EDGE_WALL_WEST_WALL_ABOVE = 48;  // wall above 56
constexpr uint8_t EDGE_WALL_WEST_ABOVE = 49;       // floor above the edge's end
constexpr uint8_t EDGE_WALL_EAST_WALL = 61;
constexpr uint8_t EDGE_WALL_EAST_END = 60;
constexpr uint8_t EDGE_WALL_EAST_WALL_ABOVE = 53;
constexpr uint8_t EDGE_WALL_EAST_ABOVE = 52;

}  // namespace tile
