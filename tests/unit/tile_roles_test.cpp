// The tile roles against the README's chart of them: the solid block the level builder
// decorates, the floor pieces beside walls and the numbers it never places.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/dungeon.h"
#include "world/tile_roles.h"
#include "world/tilemap.h"

namespace {

const std::string README = std::string(ZARVEDEL_SOURCE_DIR) + "/README.md";

std::vector<std::string> ReadmeLines() {
  std::ifstream in(README);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first `cells` words of each line of the README's code block that follows the line
// starting with `heading`; '.' stands for plain floor.
std::vector<std::vector<std::string>> ChartAfter(const std::string& heading, int cells) {
  const std::vector<std::string> lines = ReadmeLines();
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind(heading, 0) != 0) ++i;
  while (i < lines.size() && lines[i].rfind("```", 0) != 0) ++i;
  std::vector<std::vector<std::string>> rows;
  for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) {
    std::istringstream words(lines[i]);
    std::vector<std::string> row;
    for (std::string word; static_cast<int>(row.size()) < cells && words >> word;) {
      row.push_back(word);
    }
    rows.push_back(row);
  }
  return rows;
}

// The numbers in the parentheses after `lead` in the README's text, "a to b" as a range.
std::set<int> NumbersAfter(const std::string& lead) {
  std::string text;
  for (const std::string& line : ReadmeLines()) text += line + " ";
  const size_t at = text.find(lead);
  if (at == std::string::npos) return {};
  const size_t open = text.find('(', at), close = text.find(')', open);
  std::istringstream words(text.substr(open + 1, close - open - 1));
  std::set<int> numbers;
  int last = -1;
  bool range = false;
  for (std::string word; words >> word;) {
    if (word == "to") {
      range = true;
      continue;
    }
    const int n = std::stoi(word);
    for (int k = range ? last + 1 : n; k <= n; ++k) numbers.insert(k);
    last = n;
    range = false;
  }
  return numbers;
}

std::string Cell(int number) {
  return number < tile::FLOOR + tile::FLOOR_VARIANTS ? "." : std::to_string(number);
}

TEST(TileRoles, TheReadmeChartIsWhatTheBuilderMakesOfASolidBlock) {
  const auto chart = ChartAfter("The wall pieces, by tile number", 9);
  ASSERT_EQ(8u, chart.size()) << README;
  // The chart's block: rock four rows tall and six wide in open floor, its second row on an
  // odd map row (the left rim's first variant).
  constexpr int X0 = 10, Y0 = 9;
  for (int x = 1; x <= MAP_SIZE; ++x) {
    for (int y = 1; y <= MAP_SIZE; ++y) TileMap[x][y] = tile::FLOOR;
  }
  for (int c = 2; c <= 7; ++c) {
    for (int r = 1; r <= 4; ++r) TileMap[X0 + c][Y0 + r] = TILE_WALL;
  }
  DecorateWalls();
  for (int r = 0; r < 8; ++r) {
    std::vector<std::string> made;
    for (int c = 0; c < 9; ++c) made.push_back(Cell(TileMap[X0 + c][Y0 + r]));
    EXPECT_EQ(made, chart[r]) << "row " << r << " of the chart in " << README;
  }
}

TEST(TileRoles, TheReadmeListsEveryFloorPieceBesideAWall) {
  std::set<int> passable;
  for (int n = tile::FLOOR + tile::FLOOR_VARIANTS; n < TILE_COUNT; ++n) {
    if (!SolidTiles[n] && n != tile::SPARE_ROCK[0] && n != tile::SPARE_ROCK[1]) passable.insert(n);
  }
  EXPECT_EQ(passable, NumbersAfter("Floor tiles next to a")) << README;
}

TEST(TileRoles, TheReadmeNamesTheTilesNeverPlaced) {
  const std::string sentence = std::to_string(tile::SPARE_ROCK[0]) + " and " +
                               std::to_string(tile::SPARE_ROCK[1]) + " are never placed";
  std::string text;
  for (const std::string& line : ReadmeLines()) text += line + " ";
  EXPECT_NE(std::string::npos, text.find(sentence)) << README;
}

}  // namespace
