// Dungeon generation: the room grid, the tile fill, the actors and the wall decoration.
#include "world/dungeon.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "data/monster_kinds.h"
#include "main/random.h"
#include "world/sprites.h"
#include "world/tile_roles.h"
#include "world/tilemap.h"

int32_t RoomGrid[101];

namespace {

constexpr int GRID_CELLS = 100;
constexpr int ROOM_SIZE = 8;
constexpr int MONSTER_ROOMS = 10;
constexpr int EXTRA_SOLID_ROOMS = 10;
constexpr int START_ROOM = 55;
// Cell n sits in grid column n % 10, row n / 10; the first inner room (column 2, row 1) starts on
// the first map tile inside the ring.
constexpr int FIRST_ROOM_COLUMN = 2;
constexpr int FIRST_ROOM_ROW = 1;
constexpr int FIRST_ROOM_TILE = 2;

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
      TileMap[tx][ty] =
          ring ? TILE_WALL : static_cast<uint8_t>(tile::FLOOR + Random(tile::FLOOR_VARIANTS));
    }
  }
}

// A level needs both heroes: throws where the game loop's FindHero gives none.
TPlayerActor& RequireHero(int index) {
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
        SetTile(x, y, tile::UPPER_EDGE + v);
      } else if (IsFloor(x, y + 1)) {
        SetTile(x, y, tile::FACE_TOP + v);
        SetTile(x, y + 1, tile::FACE_MIDDLE + v);
        SetTile(x, y + 2, tile::FACE_BOTTOM + v);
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
        SetTile(x, y, w ? tile::RIM_EAST_EVEN : tile::RIM_EAST_ODD);
      } else if (IsFloor(x - 1, y)) {
        SetTile(x, y, w ? tile::RIM_WEST_EVEN : tile::RIM_WEST_ODD);
      }
    }
  }
}

void CornerStripTop(int x, int y) {
  const int west = TileAt(x - 1, y);
  const int east = TileAt(x + 1, y);
  constexpr int step = tile::BAND_STEP;
  if (west == TILE_WALL) {
    for (int k = 0; k < 3; ++k) {
      SetTile(x - 1, y + k, tile::FACE_WALL_WEST_WALL + step * k);
      SetTile(x, y + k, tile::FACE_WALL_WEST_END + step * k);
    }
    SetTile(x, y + 3, tile::FACE_WALL_WEST_FOOT);
  } else if (west < TILE_WALL) {
    // The end column's fourth piece is the floor at its foot.
    for (int k = 0; k < 4; ++k) {
      SetTile(x - 1, y + k, tile::FACE_OPEN_WEST_FLOOR + step * k);
      SetTile(x, y + k, tile::FACE_OPEN_WEST_END + step * k);
    }
  } else if (east < TILE_WALL) {
    for (int k = 0; k < 4; ++k) {
      SetTile(x + 1, y + k, tile::FACE_OPEN_EAST_FLOOR + step * k);
      SetTile(x, y + k, tile::FACE_OPEN_EAST_END + step * k);
    }
  } else if (east == TILE_WALL) {
    for (int k = 0; k < 3; ++k) {
      SetTile(x + 1, y + k, tile::FACE_WALL_EAST_WALL + step * k);
      SetTile(x, y + k, tile::FACE_WALL_EAST_END + step * k);
    }
  }
}

void CornerUpperEdge(int x, int y) {
  const int west = TileAt(x - 1, y);
  const int east = TileAt(x + 1, y);
  if (west == TILE_WALL) {
    SetTile(x - 1, y, tile::EDGE_WALL_WEST_WALL);
    SetTile(x, y, tile::EDGE_WALL_WEST_END);
    SetTile(x - 1, y - 1, tile::EDGE_WALL_WEST_WALL_ABOVE);
    SetTile(x, y - 1, tile::EDGE_WALL_WEST_ABOVE);
  } else if (west < TILE_WALL) {
    SetTile(x - 1, y, tile::EDGE_OPEN_WEST_FLOOR);
    SetTile(x, y, tile::EDGE_OPEN_WEST_CORNER);
    SetTile(x - 1, y - 1, tile::EDGE_OPEN_WEST_DIAGONAL);
    SetTile(x, y - 1, tile::EDGE_OPEN_WEST_ABOVE);
  } else if (east < TILE_WALL) {
    SetTile(x + 1, y, tile::EDGE_OPEN_EAST_FLOOR);
    SetTile(x, y, tile::EDGE_OPEN_EAST_CORNER);
    SetTile(x, y - 1, tile::EDGE_OPEN_EAST_ABOVE);
  } else if (east == TILE_WALL) {
    SetTile(x + 1, y, tile::EDGE_WALL_EAST_WALL);
    SetTile(x, y, tile::EDGE_WALL_EAST_END);
    SetTile(x + 1, y - 1, tile::EDGE_WALL_EAST_WALL_ABOVE);
    SetTile(x, y - 1, tile::EDGE_WALL_EAST_ABOVE);
  }
}

// Pass 3: corners where strips and upper edges meet the walls beside them.
void DecorateCorners() {
  for (int y = 1; y <= MAP_SIZE; ++y) {
    for (int x = 1; x <= MAP_SIZE; ++x) {
      const int number = TileMap[x][y];
      if (number == tile::FACE_TOP || number == tile::FACE_TOP + 1) {
        CornerStripTop(x, y);
      } else if (number == tile::UPPER_EDGE || number == tile::UPPER_EDGE + 1) {
        CornerUpperEdge(x, y);
      }
    }
  }
}

}  // namespace

std::pair<int, int> RoomOrigin(int n) {
  return {(n % 10 - FIRST_ROOM_COLUMN) * ROOM_SIZE + FIRST_ROOM_TILE,
          (n / 10 - FIRST_ROOM_ROW) * ROOM_SIZE + FIRST_ROOM_TILE};
}

void GenerateLevel() {
  for (int n = 1; n <= GRID_CELLS; ++n) RoomGrid[n] = IsInnerCell(n) ? ' ' : 'X';
  RoomGrid[START_ROOM] = 'p';
  // The kinds take the lairs in turn, in the table's order from the zombies on.
  TakeRooms(MONSTER_ROOMS, [](int taken) {
    return MONSTER_KINDS[(MONSTER_ZOMBIE + taken) % MONSTER_KIND_COUNT].Letter;
  });
  TakeRooms(EXTRA_SOLID_ROOMS, [](int) { return 'X'; });
  PrintRoomGrid();
  FillTiles();
  ClearSprites();
  for (int n = 1; n <= GRID_CELLS; ++n) {
    if (!IsInnerCell(n)) continue;
    switch (RoomGrid[n]) {
      case 'X': FillWallRoom(n); break;
      case 'p': PlaceHeroes(n); break;
      default: SpawnMonsters(n); break;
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
  RequireHero(0).PlaceAt(ox + 3, oy + 4);
  RequireHero(1).PlaceAt(ox + 4, oy + 4);
}

void SpawnMonsters(int n) {
  if (!IsInnerCell(n)) return;
  const int kind = MonsterKindOf(RoomGrid[n]);
  if (kind < 0) return;
  if (!EnemyList) throw std::runtime_error("The monster list is missing.");
  const auto [ox, oy] = RoomOrigin(n);
  for (int i = 0; i < MONSTER_KINDS[kind].LairSize; ++i) {
    const int a = Random(ROOM_SIZE);
    const int b = Random(ROOM_SIZE);
    const int32_t slot = AllocateSprite();
    EnemyList->Append(std::make_unique<TEnemy>(kind, slot, ox + a, oy + b));
  }
}

void DecorateWalls() {
  DecorateEdges();
  DecorateSides();
  DecorateCorners();
}
