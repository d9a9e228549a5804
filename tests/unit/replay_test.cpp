// Replays: a seed and a script of keys must play out the same way every time.
#include <gtest/gtest.h>

#include <sstream>

#include "level_harness.h"

namespace {

struct TSegment {
  int Ticks;
  std::vector<int> Held;  // knight key indices: 0 up, 1 left, 2 down, 3 right, 4 attack
};

// Walks about the start room and swings now and then, tapping the attack key.
const std::vector<TSegment> Script = {
    {60, {3}}, {10, {3, 4}}, {30, {}},  {80, {2}}, {8, {4}}, {20, {}},     {90, {1, 0}}, {6, {4}},
    {40, {1}}, {12, {2, 4}}, {70, {0}}, {5, {4}},  {15, {}}, {50, {3, 2}}, {7, {4}},     {25, {}},
};

// The grid printed, then every character's final position, state, count, facing and health.
std::string Play(TLevelHarness& harness, uint32_t seed, int ticks) {
  std::ostringstream record;
  record << harness.Start(seed);
  size_t segment = 0;
  int left = Script[0].Ticks;
  for (int tick = 0; tick < ticks; ++tick) {
    if (left == 0) {
      segment = (segment + 1) % Script.size();
      left = Script[segment].Ticks;
    }
    for (int k = 0; k < 5; ++k) SetKey(TLevelHarness::Keys[k], false);
    for (int k : Script[segment].Held) SetKey(TLevelHarness::Keys[k], true);
    --left;
    TLevelHarness::Tick();
  }
  for (const TCharacterActor* c : TLevelHarness::Characters()) {
    record << c->Slot().X << ',' << c->Slot().Y << " s" << c->State << " c" << c->Counter << " f"
           << c->Facing << " h" << c->Health << '\n';
  }
  return record.str();
}

const char* const EXPECTED_GRID =
    "\n"
    "XXXXXXXXXX\n"
    "Xz  X zX X\n"
    "X X  zX sX\n"
    "X        X\n"
    "X   z    X\n"
    "X XXp z sX\n"
    "X    s   X\n"
    "X  sXXX sX\n"
    "X X      X\n"
    "XXXXXXXXXX\n";
constexpr uint64_t EXPECTED_DIGEST = 10695476591212996940ull;

// FNV-1a: a short, stable fingerprint of a whole record.
uint64_t Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST(Replay, ASeedAndAKeyScriptPlayTheSameGameAgainAfterAnother) {
  TFakeData data;
  TLevelHarness harness;
  const std::string first = Play(harness, 424242, 3000);
  const std::string other = Play(harness, 777, 3000);
  const std::string again = Play(harness, 424242, 3000);
  EXPECT_EQ(first, again);
  EXPECT_NE(first.substr(0, 110), other.substr(0, 110));  // another seed, another grid
}

// The stored outcome of one scripted game. A change of the generator, the draws or any rule of
// play shows up here; when the change is meant, the record printed on failure is the new one.
TEST(Replay, AScriptedGameEndsAsRecorded) {
  TFakeData data;
  TLevelHarness harness;
  const std::string record = Play(harness, 424242, 3000);
  EXPECT_EQ(record.substr(0, 111), EXPECTED_GRID);
  EXPECT_EQ(Digest(record), EXPECTED_DIGEST) << record;
}

}  // namespace
