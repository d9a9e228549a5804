// Level generation: the room grid, its picture, the rooms, the actors and the wall decoration.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "main/game.h"
#include "testkit.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

// Every actor in the monster list is a monster.
const TEnemy& AsMonster(const TActor* actor) {
  const auto* monster = dynamic_cast<const TEnemy*>(actor);
  if (monster == nullptr) throw std::logic_error("not a monster");
  return *monster;
}

class DungeonTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearSprites();
    NewGameLists();
  }
  void TearDown() override {
    EnemyList.reset();
    PlayerList.reset();
  }

  static std::string Generate() {
    testing::internal::CaptureStdout();
    GenerateLevel();
    return testing::internal::GetCapturedStdout();
  }

  TFakeData Data;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CountCells(char c) {
  int count = 0;
  for (int n = 12; n <= 89; ++n) {
    if (n % 10 != 0 && n % 10 != 1 && RoomGrid[n] == c) ++count;
  }
  return count;
}

bool Floor(int x, int y) { return TileMap[x][y] < TILE_WALL; }

void FillMap(uint8_t number) {
  for (int x = 0; x <= MAP_SIZE; ++x) {
    for (int y = 0; y <= MAP_SIZE; ++y) TileMap[x][y] = number;
  }
}

}  // namespace

TEST(RoomOrigin, FirstLastAndStartRooms) {
  EXPECT_EQ(RoomOrigin(12), std::make_pair(2, 2));
  EXPECT_EQ(RoomOrigin(89), std::make_pair(58, 58));
  EXPECT_EQ(RoomOrigin(55), std::make_pair(26, 34));
}

TEST_F(DungeonTest, SeededLevelsHaveTheRoomMixPictureAndActors) {
  for (uint32_t seed : {1u, 2u, 77u, 123456u, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    EnemyList = std::make_unique<TActorList>();
    const std::vector<std::string> lines = Lines(Generate());

    EXPECT_EQ(CountCells('p'), 1);
    EXPECT_EQ(CountCells('z'), 5);
    EXPECT_EQ(CountCells('s'), 5);
    EXPECT_EQ(CountCells('X'), 10);
    EXPECT_EQ(CountCells(' '), 43);

    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "XXXXXXXXXX");
    EXPECT_EQ(lines[10], "XXXXXXXXXX");
    for (int row = 0; row < 10; ++row) {
      const std::string& line = lines[row + 1];
      ASSERT_EQ(line.size(), 10u);
      EXPECT_EQ(line.front(), 'X');
      EXPECT_EQ(line.back(), 'X');
      for (int col = 0; col < 10; ++col) EXPECT_EQ(line[col], RoomGrid[row * 10 + col + 1]);
    }
    EXPECT_EQ(lines[6][4], 'p');

    auto& knight = AsCharacter(*PlayerList->At(0));
    auto& torch = AsCharacter(*PlayerList->At(1));
    EXPECT_EQ(knight.Slot().X, 1856);
    EXPECT_EQ(knight.Slot().Y, 2432);
    EXPECT_EQ(torch.Slot().X, 1920);
    EXPECT_EQ(torch.Slot().Y, 2432);

    ASSERT_EQ(EnemyList->Count(), 40);
    int zombies = 0;
    for (int i = 0; i < EnemyList->Count(); ++i) {
      const TActor* monster = EnemyList->At(i);
      if (AsMonster(monster).MonsterKind == MONSTER_ZOMBIE) ++zombies;
      EXPECT_GE(monster->Slot().X, 64);
      EXPECT_LE(monster->Slot().X, 65 * 64);
      EXPECT_GE(monster->Slot().Y, 64);
      EXPECT_LE(monster->Slot().Y, 65 * 64);
    }
    EXPECT_EQ(zombies, 25);
  }
}

TEST_F(DungeonTest, DrawsComeInStepOrderAndPlaceTheMonsters) {
  TScriptedRandom script;
  // Monster rooms: a border cell and the start room are drawn again, then ten free rooms.
  script.Push({1, 54, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22});
  // Solid rooms: an already taken cell is drawn again.
  script.Push({11, 77, 87, 88, 43, 61, 62, 63, 64, 65, 66});
  const int roomDraws = static_cast<int>(script.Draws.size());
  for (int i = 0; i < 64 * 64; ++i) script.Push(i % 5);
  // Per monster: column, row, facing. The first zombie goes to the room's far corner.
  script.Push({7, 7, 0});
  for (int i = 1; i < 40; ++i) script.Push({i % 8, (i * 3) % 8, i % 8});
  Generate();
  EXPECT_FALSE(script.Exhausted);
  EXPECT_FALSE(script.OutOfRange);
  EXPECT_TRUE(script.Draws.empty());

  ASSERT_EQ(script.Asked.size(), static_cast<size_t>(roomDraws + 64 * 64 + 120));
  for (int i = 0; i < roomDraws; ++i) EXPECT_EQ(script.Asked[i], 100);
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(script.Asked[roomDraws + i], 5);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(script.Asked[roomDraws + 64 * 64 + i], 8);

  const std::string expected = "zszszszszs";
  const int taken[] = {12, 13, 14, 15, 16, 17, 18, 19, 22, 23};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(RoomGrid[taken[i]], expected[i]) << taken[i];
  for (int n : {78, 88, 89, 44, 62, 63, 64, 65, 66, 67}) EXPECT_EQ(RoomGrid[n], 'X') << n;

  // Floor comes from the fill in row order, 64 inner tiles a row from (2, 2) on.
  EXPECT_EQ(TileMap[10][6], (4 * 64 + 8) % 5);
  EXPECT_EQ(TileMap[11][6], (4 * 64 + 9) % 5);
  EXPECT_EQ(TileMap[10][7], (5 * 64 + 8) % 5);

  // Rooms in cell order: 12 (five zombies) first, then 13 (three skeletons).
  ASSERT_EQ(EnemyList->Count(), 40);
  EXPECT_EQ(AsMonster(EnemyList->At(0)).MonsterKind, MONSTER_ZOMBIE);
  EXPECT_EQ(AsMonster(EnemyList->At(5)).MonsterKind, MONSTER_SKELETON);
  EXPECT_EQ(EnemyList->At(0)->Slot().X, 9 * 64);
  EXPECT_EQ(EnemyList->At(0)->Slot().Y, 9 * 64);
  EXPECT_EQ(EnemyList->At(1)->Slot().X, (2 + 1) * 64);
  EXPECT_EQ(EnemyList->At(1)->Slot().Y, (2 + 3) * 64);
  // Two slots a monster from a cleared table; the start room comes after all of these rooms.
  EXPECT_EQ(EnemyList->At(0)->Sprite, 0);
  EXPECT_EQ(AsCharacter(*EnemyList->At(0)).EffectSprite, 1);
  EXPECT_EQ(EnemyList->At(39)->Sprite, 78);
  EXPECT_EQ(PlayerList->At(0)->Sprite, 80);
  EXPECT_EQ(PlayerList->At(1)->Sprite, 82);
}

TEST_F(DungeonTest, SolidRoomsAreEightRowsOverRockAndFiveOverFloor) {
  for (int n = 1; n <= 100; ++n) RoomGrid[n] = ' ';
  RoomGrid[34] = 'X';
  RoomGrid[44] = 'X';
  RoomGrid[89] = 'X';
  RoomGrid[99] = 'X';  // the grid's border below the last room row
  FillMap(0);
  for (int n : {34, 44, 89}) FillWallRoom(n);
  auto wallRows = [](int n) {
    const auto [ox, oy] = RoomOrigin(n);
    int rows = 0;
    for (int y = oy; y < oy + 8; ++y) {
      bool wall = true;
      for (int x = ox; x < ox + 8; ++x) wall = wall && TileMap[x][y] == TILE_WALL;
      rows += wall;
    }
    return rows;
  };
  EXPECT_EQ(wallRows(34), 8);
  EXPECT_EQ(wallRows(44), 5);
  EXPECT_EQ(wallRows(89), 8);
  const auto [ox, oy] = RoomOrigin(44);
  EXPECT_EQ(TileMap[ox][oy + 5], 0);
  EXPECT_EQ(TileMap[ox - 1][oy], 0);
  EXPECT_EQ(TileMap[ox + 8][oy], 0);

  // Decorated, the fifth row is a strip reaching two rows down; the eighth stays floor.
  DecorateWalls();
  for (int x = ox + 1; x < ox + 7; ++x) {
    EXPECT_TRUE(TileMap[x][oy + 4] == 10 || TileMap[x][oy + 4] == 11) << x;
    EXPECT_EQ(TileMap[x][oy + 5], TileMap[x][oy + 4] + 8) << x;
    EXPECT_EQ(TileMap[x][oy + 6], TileMap[x][oy + 4] + 16) << x;
    EXPECT_TRUE(Floor(x, oy + 7)) << x;
  }
}

struct TDecoratedTile {
  int X, Y, Number;
};

// A row of wall between floor above and below: upper edges alternating, corners at both ends.
TEST(DecorateWalls, WallBetweenFloorsBecomesUpperEdges) {
  FillMap(0);
  for (int x = 10; x <= 14; ++x) TileMap[x][10] = TILE_WALL;
  DecorateWalls();
  const TDecoratedTile expected[] = {{9, 10, 42},  {10, 10, 43}, {11, 10, 59}, {12, 10, 58},
                                     {13, 10, 59}, {14, 10, 50}, {15, 10, 51}, {9, 9, 34},
                                     {10, 9, 35},  {14, 9, 41},  {11, 9, 0},   {10, 11, 0}};
  for (const auto& t : expected) EXPECT_EQ(TileMap[t.X][t.Y], t.Number) << t.X << "," << t.Y;
}

// A wall block two rows tall: upper edges on top, strips below, floor corners at both ends.
TEST(DecorateWalls, StripsMeetFloorOnBothSides) {
  FillMap(0);
  for (int x = 10; x <= 13; ++x) TileMap[x][10] = TileMap[x][11] = TILE_WALL;
  DecorateWalls();
  const TDecoratedTile expected[] = {{9, 10, 42},  {10, 10, 43}, {11, 10, 59}, {12, 10, 58},
                                     {13, 10, 50}, {14, 10, 51}, {9, 9, 34},   {10, 9, 35},
                                     {13, 9, 41},  {11, 11, 11}, {12, 11, 10}, {11, 12, 19},
                                     {12, 13, 26}, {11, 14, 0}};
  for (const auto& t : expected) EXPECT_EQ(TileMap[t.X][t.Y], t.Number) << t.X << "," << t.Y;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(TileMap[9][11 + k], 38 + 8 * k) << k;
    EXPECT_EQ(TileMap[10][11 + k], 39 + 8 * k) << k;
    EXPECT_EQ(TileMap[14][11 + k], 7 + 8 * k) << k;
    EXPECT_EQ(TileMap[13][11 + k], 6 + 8 * k) << k;
  }
}

// A floor hall cut out of rock: strips along the top, sides by row parity, edges at the bottom,
// and every corner meeting plain wall.
TEST(DecorateWalls, HallInRockMeetsPlainWallAtTheCorners) {
  FillMap(TILE_WALL);
  for (int x = 10; x <= 20; ++x) {
    for (int y = 10; y <= 20; ++y) TileMap[x][y] = 0;
  }
  DecorateWalls();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(TileMap[9][9 + k], 8 + 8 * k) << k;
    EXPECT_EQ(TileMap[10][9 + k], 9 + 8 * k) << k;
    EXPECT_EQ(TileMap[21][9 + k], 13 + 8 * k) << k;
    EXPECT_EQ(TileMap[20][9 + k], 12 + 8 * k) << k;
  }
  const TDecoratedTile expected[] = {
      // Top strips alternate across the row: eleven of them, 10 first.
      {10, 12, 33},
      {11, 9, 11},
      {12, 9, 10},
      {19, 9, 11},
      {11, 10, 19},
      {11, 11, 27},
      // Sides follow the row's parity only.
      {9, 12, 40},
      {9, 13, 32},
      {9, 19, 32},
      {21, 12, 45},
      {21, 13, 37},
      {21, 19, 37},
      // The bottom edges carry on the alternation: eleven strips before them, so 59 first.
      {11, 21, 58},
      {12, 21, 59},
      {19, 21, 58},
      {9, 21, 56},
      {10, 21, 57},
      {9, 20, 48},
      {10, 20, 49},
      {21, 21, 61},
      {20, 21, 60},
      {21, 20, 53},
      {20, 20, 52},
      // Rock out of reach of the floor stays plain.
      {8, 9, TILE_WALL},
      {9, 8, TILE_WALL},
      {9, 22, TILE_WALL},
      {22, 15, TILE_WALL}};
  for (const auto& t : expected) EXPECT_EQ(TileMap[t.X][t.Y], t.Number) << t.X << "," << t.Y;
}

// Floor up to the map's edge: the passes would reach past it, and must drop those writes.
TEST(DecorateWalls, StaysInsideTheMapWhenFloorTouchesItsEdge) {
  FillMap(0);
  const uint8_t SENTINEL = 200;
  for (int i = 0; i <= MAP_SIZE; ++i) TileMap[i][0] = TileMap[0][i] = SENTINEL;
  for (int x = 1; x <= MAP_SIZE; ++x) TileMap[x][MAP_SIZE - 1] = TILE_WALL;  // strip at 65..67
  for (int y = 1; y <= MAP_SIZE; ++y) TileMap[1][y] = TILE_WALL;             // corners at x - 1
  TileMap[MAP_SIZE][1] = TILE_WALL;                                          // edge at y - 1
  DecorateWalls();
  for (int i = 0; i <= MAP_SIZE; ++i) {
    EXPECT_EQ(TileMap[i][0], SENTINEL) << i;
    EXPECT_EQ(TileMap[0][i], SENTINEL) << i;
  }
}

// Many levels: never a write off the map, the ring stays solid, no side left undecorated.
TEST_F(DungeonTest, HundredsOfLevelsStayInsideTheMap) {
  const uint8_t SENTINEL = 200;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SeedRandom(seed * 2654435761u);
    EnemyList = std::make_unique<TActorList>();
    for (int i = 0; i <= MAP_SIZE; ++i) TileMap[i][0] = TileMap[0][i] = SENTINEL;
    Generate();
    for (int i = 0; i <= MAP_SIZE; ++i) {
      ASSERT_EQ(TileMap[i][0], SENTINEL) << seed;
      ASSERT_EQ(TileMap[0][i], SENTINEL) << seed;
    }
    for (int x = 1; x <= MAP_SIZE; ++x) {
      for (int y = 1; y <= MAP_SIZE; ++y) {
        const int number = TileMap[x][y];
        ASSERT_LT(number, 64) << seed;
        ASSERT_TRUE(number != 36 && number != 44) << seed;
        const bool ring = x == 1 || y == 1 || x == MAP_SIZE || y == MAP_SIZE;
        if (ring) {
          ASSERT_TRUE(SolidTiles[number]) << seed << ": " << x << "," << y;
        }
        if (number == TILE_WALL) {
          ASSERT_FALSE(x < MAP_SIZE && Floor(x + 1, y)) << seed << ": " << x << "," << y;
          ASSERT_FALSE(x > 1 && Floor(x - 1, y)) << seed << ": " << x << "," << y;
        }
      }
    }
    ASSERT_EQ(EnemyList->Count(), 40);
    ASSERT_EQ(NextSprite, 83);
  }
}
