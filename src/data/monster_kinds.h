// The monster kinds, one row each: read by the level builder, the loader, the monsters and the
// art and data tools, so that a new kind is one row here plus its art and its sounds.
#pragma once

#include <cstdint>
#include <iterator>

// Everything in which the kinds' behaviour differs; they all run the same machine over it.
// Counts are ticks of the state's Counter.
struct TMonsterTiming {
  int32_t SightRange;    // squared pixels, for NearestHero
  int32_t StrikeRange;   // squared pixels: strike instead of walking closer
  int32_t HurtEnd;       // the hurt state's outcome is decided here
  int32_t AttackEnd;     // back to thinking
  int32_t BoxWithdrawn;  // the strike box leaves the map
  int32_t StandFrame;    // the swing frame gives way to the standing one
  int32_t HitAfter;      // heroes in the box are hurt on every later count
  int32_t BlockEnd;      // back to thinking with the standing frame
  int32_t ThinkPause;    // 0: decide on every tick
  bool StepEveryTick;    // false: a step on odd counts only, half speed
  int32_t WalkLength;    // back to thinking after this much walking
};

struct TMonsterKind {
  char Letter;        // its lairs in the printed room grid
  const char* Name;   // its sheet in sprites.dat, and its sounds' prefix in sound.dat
  int SampleSet;      // its sounds are sound.dat objects 4 SampleSet .. 4 SampleSet + 3
  int LairSize;       // monsters in each of its lairs
  int32_t Health;     // blows it takes
  int32_t ParryOdds;  // it parries a blow with probability 1 in ParryOdds
  TMonsterTiming Timing;
};

namespace monster_kinds {

// Each field by name, so that no two numbers can trade places unseen.
constexpr TMonsterKind Skeleton() {
  TMonsterKind k{};
  k.Letter = 's';
  k.Name = "SKELETON";
  k.SampleSet = 1;
  k.LairSize = 3;
  k.Health = 4;
  k.ParryOdds = 5;
  TMonsterTiming& t = k.Timing;
  t.SightRange = 300 * 300;
  t.StrikeRange = 64 * 64;
  t.HurtEnd = 25;
  t.AttackEnd = 40;
  t.BoxWithdrawn = 20;
  t.StandFrame = 25;
  t.HitAfter = 5;
  t.BlockEnd = 15;
  t.ThinkPause = 0;
  t.StepEveryTick = true;
  t.WalkLength = 40;
  return k;
}

constexpr TMonsterKind Zombie() {
  TMonsterKind k{};
  k.Letter = 'z';
  k.Name = "ZOMBIE";
  k.SampleSet = 2;
  k.LairSize = 5;
  k.Health = 4;
  k.ParryOdds = 5;
  TMonsterTiming& t = k.Timing;
  t.SightRange = 250 * 250;
  t.StrikeRange = 64 * 64;
  t.HurtEnd = 40;
  t.AttackEnd = 100;
  t.BoxWithdrawn = 20;
  t.StandFrame = 30;
  t.HitAfter = 10;
  t.BlockEnd = 30;
  t.ThinkPause = 40;
  t.StepEveryTick = false;
  t.WalkLength = 40;
  return k;
}

}  // namespace monster_kinds

// In the order of their sheets in sprites.dat (after the heroes') and of their sample sets in
// sound.dat (after the heroes' set 0), which makedata writes from this table.
constexpr TMonsterKind MONSTER_KINDS[] = {monster_kinds::Skeleton(), monster_kinds::Zombie()};
constexpr int MONSTER_KIND_COUNT = static_cast<int>(std::size(MONSTER_KINDS));

// The kinds that code names: the tests, and the level builder's first lair.
constexpr int MONSTER_SKELETON = 0;
constexpr int MONSTER_ZOMBIE = 1;

// The row whose lairs `letter` marks, or -1.
constexpr int MonsterKindOf(int letter) {
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    if (MONSTER_KINDS[k].Letter == letter) return k;
  }
  return -1;
}

namespace monster_kinds {

constexpr bool SetsFollowTheRows() {
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    if (MONSTER_KINDS[k].SampleSet != k + 1) return false;
  }
  return true;
}

constexpr bool LettersAreFree() {
  for (int k = 0; k < MONSTER_KIND_COUNT; ++k) {
    const char c = MONSTER_KINDS[k].Letter;
    // The room grid's own marks: solid, empty, the start room.
    if (c == 'X' || c == ' ' || c == 'p' || MonsterKindOf(c) != k) return false;
  }
  return true;
}

static_assert(SetsFollowTheRows(), "sound.dat holds the kinds' sample sets in the rows' order");
static_assert(LettersAreFree(), "each kind needs a letter of its own in the room grid");
static_assert(MONSTER_KINDS[MONSTER_SKELETON].Letter == 's' &&
                  MONSTER_KINDS[MONSTER_ZOMBIE].Letter == 'z',
              "the named kinds stand in their rows");

}  // namespace monster_kinds
