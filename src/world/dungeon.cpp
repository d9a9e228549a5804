// Dungeon generation.
#include "world/dungeon.h"

int32_t RoomGrid[101];

std::pair<int, int> RoomOrigin(int n) { return {(n % 10) * 8 - 14, (n / 10) * 8 - 6}; }
void GenerateLevel() {}
void FillWallRoom(int) {}
void PlaceHeroes(int) {}
void SpawnMonsters(int) {}
void DecorateWalls() {}
