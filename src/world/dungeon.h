// Dungeon generation: an 8 x 8 grid of rooms, printed, then written into the tile map.
#pragma once

#include <cstdint>
#include <utility>

// RoomGrid[n], n = 1..100 row by row over a 10 x 10 grid; index 0 unused.
// 'X' solid, ' ' empty, 'p' start room, else a lair marked with its kind's letter
// (data/monster_kinds.h: 's' skeletons, 'z' zombies).
extern int32_t RoomGrid[101];

// Called at each level start, after BuildTileSet: the whole level, heroes placed, monsters
// appended to EnemyList. Prints the room grid to standard output.
void GenerateLevel();
// TileMap column and row of room cell n's top-left tile.
std::pair<int, int> RoomOrigin(int n);
// Each acts on one inner room cell (12..89, not on the grid's border); other cells are ignored,
// and SpawnMonsters ignores a cell that is no lair.
void FillWallRoom(int n);
void PlaceHeroes(int n);
void SpawnMonsters(int n);
// The three decoration passes over the whole map.
void DecorateWalls();
