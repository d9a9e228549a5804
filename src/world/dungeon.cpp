// Dungeon generation: the room grid, the tile fill, the actors and the wall decoration.
#include "world/dungeon.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "main/game.h"
#include "main/random.h"
#include "world/sprites.h"
#include "world/tilemap.h"

int32_t RoomGrid[101];

namespace {

constexpr int GRID_CELLS = 100;
constexpr int ROOM_SIZE = 8;
constexpr int MONSTER_ROOMS = 10;
constexpr int EXTRA_SOLID_ROOMS = 10;
constexpr int START_ROOM = 55;

// The 64 rooms; the grid's border ring is solid and belongs to no room.
bool IsInnerCell(int n) { return n >= 12 && n <= 90 && n % 10 != 0 && n % 10 != 1; }

bool OnMap(int x, int y) { return x >= 1 && x <= MAP_SIZE && y >= 1 && y <= MAP_SIZE; }

// Off the map reads as a decorated tile, neither floor nor plain wall, so no rule matches it.
constexpr int OFF_MAP = 255;
int TileAt(int x, int y) { return OnMap(x, y) ? TileMap[x][y] : OFF_MAP; }

// Writes that would fall off the map are dropped; generated maps never make any.
void SetTile(int x, int y, int number) {
  if (OnMap(x, y)) TileMap[x][y] = static_cast<uint8_t>(number);
}

// The generator's own classes: floor is below the plain wall, decorated tiles above it.
bool IsFloor(int x, int y) { return TileAt(x, y) < TILE_WALL; }
bool IsPlainWall(int x, int y) { return TileAt(x, y) == TILE_WALL; }

// Takes `count` random empty rooms; `mark(i)` names the character of the i-th taken (0-based).
template <typename Mark>
void TakeRooms(int count, Mark mark) {
  for (int taken = 0; taken < count;) {
    const int k = Random(GRID_CELLS) + 1;
    if (k < 1 || k > GRID_CELLS || RoomGrid[k] != ' ') continue;
    RoomGrid[k] = mark(taken);
    ++taken;
  }
}

void PrintRoomGrid() {
  std::string picture;
  picture.reserve(GRID_CELLS + 11);
  for (int n = 1; n <= GRID_CELLS; ++n) {
    if (n % 10 == 1) picture += '\n';
    picture += static_cast<char>(RoomGrid[n]);
  }
  picture += '\n';
  std::cout << picture << std::flush;
}

void FillTiles() {
  for (int ty = 1; ty <= MAP_SIZE; ++ty) {
    for (int tx = 1; tx <= MAP_SIZE; ++tx) {
      const bool ring = tx == 1 || tx == MAP_SIZE || ty == 1 || ty == MAP_SIZE;
      TileMap[tx][ty] = ring ? TILE_WALL : static_cast<uint8_t>(Random(5));
    }
  }
}

TPlayerActor& Hero(int index) {
  auto* hero = PlayerList && index < PlayerList->Count()
                   ? dynamic_cast<TPlayerActor*>(PlayerList->At(index))
                   : nullptr;
  if (hero == nullptr) throw std::runtime_error("The heroes are missing from the player list.");
  return *hero;
}

// Pass 1: upper edges, and lower-edge strips three tiles tall.
void DecorateEdges() {
  int v = 0;
  for (int y = 1; y <= MAP_SIZE; ++y) {
    for (int x = 1; x <= MAP_SIZE; ++x) {
      if (!IsPlainWall(x, y)) continue;
      if (IsFloor(x, y - 1)) {
        SetTile(x, y, 58 + v);
      } else if (IsFloor(x, y + 1)) {
        SetTile(x, y, 10 + v);
        SetTile(x, y + 1, 18 + v);
        SetTile(x, y + 2, 26 + v);
      } else {
        continue;
      }
      v ^= 1;
    }
  }
}

// Pass 2: sides; the variant follows the row's parity.
void DecorateSides() {
  for (int y = 1; y <= MAP_SIZE; ++y) {
    const int w = (y - 1) % 2;
    for (int x = 1; x <= MAP_SIZE; ++x) {
      if (!IsPlainWall(x, y)) continue;
      if (IsFloor(x + 1, y)) {
        SetTile(x, y, w ? 40 : 32);
      } else if (IsFloor(x - 1, y)) {
        SetTile(x, y, w ? 45 : 37);
      }
    }
  }
}

void CornerStripTop(int x, int y) {
  const int west = TileAt(x - 1, y);
  const int east = TileAt(x + 1, y);
  if (west == TILE_WALL) {
    for (int k = 0; k < 3; ++k) {
      SetTile(x - 1, y + k, 8 + 8 * k);
      SetTile(x, y + k, 9 + 8 * k);
    }
    SetTile(x, y + 3, 33);
  } else if (west < TILE_WALL) {
    for (int k = 0; k < 4; ++k) {
      SetTile(x - 1, y + k, 38 + 8 * k);
      SetTile(x, y + k, 39 + 8 * k);
    }
  } else if (east < TILE_WALL) {
    for (int k = 0; k < 4; ++k) {
      SetTile(x + 1, y + k, 7 + 8 * k);
      SetTile(x, y + k, 6 + 8 * k);
    }
  } else if (east == TILE_WALL) {
    for (int k = 0; k < 3; ++k) {
      SetTile(x + 1, y + k, 13 + 8 * k);
      SetTile(x, y + k, 12 + 8 * k);
    }
  }
}

void CornerUpperEdge(int x, int y) {
  const int west = TileAt(x - 1, y);
  const int east = TileAt(x + 1, y);
  if (west == TILE_WALL) {
    SetTile(x - 1, y, 56);
    SetTile(x, y, 57);
    SetTile(x - 1, y - 1, 48);
    SetTile(x, y - 1, 49);
  } else if (west < TILE_WALL) {
    SetTile(x - 1, y, 42);
    SetTile(x, y, 43);
    SetTile(x - 1, y - 1, 34);
    SetTile(x, y - 1, 35);
  } else if (east < TILE_WALL) {
    SetTile(x + 1, y, 51);
    SetTile(x, y, 50);
    SetTile(x, y - 1, 41);
  } else if (east == TILE_WALL) {
    SetTile(x + 1, y, 61);
    SetTile(x, y, 60);
    SetTile(x + 1, y - 1, 53);
    SetTile(x, y - 1, 52);
  }
}

// Pass 3: corners where strips and upper edges meet the walls beside them.
void DecorateCorners() {
  for (int y = 1; y <= MAP_SIZE; ++y) {
    for (int x = 1; x <= MAP_SIZE; ++x) {
      const int number = TileMap[x][y];
      if (number == 10 || number == 11) {
        CornerStripTop(x, y);
      } else if (number == 58 || number == 59) {
        CornerUpperEdge(x, y);
      }
    }
  }
}

}  // namespace

std::pair<int, int> RoomOrigin(int n) {
  return {(n % 10) * ROOM_SIZE - 14, (n / 10) * ROOM_SIZE - 6};
}

void GenerateLevel() {
  for (int n = 1; n <= GRID_CELLS; ++n) RoomGrid[n] = IsInnerCell(n) ? ' ' : 'X';
  RoomGrid[START_ROOM] = 'p';
  TakeRooms(MONSTER_ROOMS, [](int taken) { return taken % 2 == 0 ? 'z' : 's'; });
  TakeRooms(EXTRA_SOLID_ROOMS, [](int) { return 'X'; });
  PrintRoomGrid();
  FillTiles();
  ClearSprites();
  for (int n = 1; n <= GRID_CELLS; ++n) {
    if (!IsInnerCell(n)) continue;
    switch (RoomGrid[n]) {
      case 'X': FillWallRoom(n); break;
      case 'p': PlaceHeroes(n); break;
      case 's':
      case 'z': SpawnMonsters(n); break;
      default: break;
    }
  }
  DecorateWalls();
}

void FillWallRoom(int n) {
  if (!IsInnerCell(n)) return;
  const auto [ox, oy] = RoomOrigin(n);
  // Over a solid room below, the rock runs on; otherwise three rows of floor leave room for the
  // wall's lower edge.
  const bool solidBelow = RoomGrid[n + 10] == 'X';
  const int rows = solidBelow ? ROOM_SIZE : 5;
  for (int y = oy; y < oy + rows; ++y) {
    for (int x = ox; x < ox + ROOM_SIZE; ++x) SetTile(x, y, TILE_WALL);
  }
}

void PlaceHeroes(int n) {
  if (!IsInnerCell(n)) return;
  const auto [ox, oy] = RoomOrigin(n);
  // Actors count tiles from 0, the map from 1: both land a tile east and south of these indices.
  Hero(0).PlaceAt(ox + 3, oy + 4);
  Hero(1).PlaceAt(ox + 4, oy + 4);
}

void SpawnMonsters(int n) {
  if (!IsInnerCell(n)) return;
  if (!EnemyList) throw std::runtime_error("The monster list is missing.");
  const auto [ox, oy] = RoomOrigin(n);
  const bool skeletons = RoomGrid[n] == 's';
  for (int i = 0, count = skeletons ? 3 : 5; i < count; ++i) {
    const int a = Random(ROOM_SIZE);
    const int b = Random(ROOM_SIZE);
    const int32_t slot = AllocateSprite();
    if (skeletons) {
      EnemyList->Append(std::make_unique<TSkeleton>(slot, ox + a, oy + b));
    } else {
      EnemyList->Append(std::make_unique<TZombie>(slot, ox + a, oy + b));
    }
  }
}

void DecorateWalls() {
  DecorateEdges();
  DecorateSides();
  DecorateCorners();
}
