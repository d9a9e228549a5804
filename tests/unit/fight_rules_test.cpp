// Rules of the fight that show only in the picture or in what stays the same: blows the knight
// shrugs off while hurt, a torch-bearer who keeps his facing while the knight fights, a
// monster's Hurt, and the walk cycle of anyone walking diagonally into a corner.
#include <cstring>
#include <string>

#include "hero_fixture.h"
#include "monster_fixture.h"

namespace {

// Walls north and east of the tile a character at (640, 640) stands on.
void CornerNorthEastOf640() {
  TileMap[11][10] = TILE_WALL;
  TileMap[12][11] = TILE_WALL;
}

// The knight driven by the keyboard and the torch-bearer following him, on open floor.
class HeroRules : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    Place(10, 10, 20, 20);
  }

  TScriptedRandom NoDraws;  // none of these rules draws: one that did would fail at once
};

// A swing sends Hurt(1) on every tick of its window; only the first may land.
TEST_F(HeroRules, BlowsDuringTheKnightsHurtStateLeaveHisHurtFrame) {
  SetKey(KEY_D, true);
  Tick(5);
  ASSERT_EQ(STATE_WALK, Knight->State);
  Knight->Hurt(1);
  ASSERT_EQ(STATE_HURT, Knight->State);
  ASSERT_EQ(Cell(DIR_E, 6), Shown(*Knight));
  for (int tick = 1; tick < 20; ++tick) {
    Knight->Hurt(1);
    EXPECT_EQ(Cell(DIR_E, 6), Shown(*Knight)) << "blow at hurt tick " << tick;
    EXPECT_EQ(STATE_HURT, Knight->State);
    EXPECT_EQ(9, Knight->Health);
    EXPECT_EQ(tick - 1, Knight->Counter);
    Tick();
  }
  Knight->Hurt(1);
  EXPECT_EQ(Cell(DIR_E, 6), Shown(*Knight));
  Tick();
  EXPECT_EQ(STATE_READY, Knight->State);
  EXPECT_EQ(Cell(DIR_E, 2), Shown(*Knight));
  EXPECT_EQ(9, Knight->Health);
}

TEST_F(HeroRules, BlowsOnTheDeadKnightLeaveHisDeadFrame) {
  Knight->Health = 1;
  Knight->Hurt(1);
  Tick(20);
  ASSERT_EQ(STATE_DEAD, Knight->State);
  for (int32_t damage : {1, 1, 3}) {
    Knight->Hurt(damage);
    EXPECT_EQ(Cell(DIR_S, 7), Shown(*Knight));
    EXPECT_EQ(STATE_DEAD, Knight->State);
    EXPECT_EQ(0, Knight->Health);
  }
}

// How the knight comes to fight, and where he stands from the torch-bearer.
struct FightCase {
  const char* name;
  bool strikes;  // otherwise he is hurt
  int32_t dx, dy;
};
void PrintTo(const FightCase& c, std::ostream* os) { *os << c.name; }

class TorchManWhileTheKnightFights : public HeroRules,
                                     public ::testing::WithParamInterface<FightCase> {};

TEST_P(TorchManWhileTheKnightFights, KeepsFacingAndFrameAsHeWaits) {
  const FightCase& c = GetParam();
  Torch->Facing = DIR_W;  // turned away from the knight
  Torch->ShowFrame(PICTURE_STAND);
  Knight->Slot().X = Torch->Slot().X + c.dx;
  Knight->Slot().Y = Torch->Slot().Y + c.dy;
  const int32_t x = Torch->Slot().X, y = Torch->Slot().Y;
  if (c.strikes) {
    SetKey(KEY_T, true);
  } else {
    Knight->Hurt(1);
  }
  int waited = 0;
  for (int tick = 1; tick <= 400 && (tick == 1 || Torch->State == STATE_THINK); ++tick) {
    // The knight's fight ends, then he walks past the waiting torch-bearer.
    if (tick == 30) SetKey(KEY_S, true);
    Tick();
    if (Torch->State != STATE_THINK) break;
    ++waited;
    ASSERT_EQ(DIR_W, Torch->Facing) << "tick " << tick;
    ASSERT_EQ(Cell(DIR_W, 0), Shown(*Torch)) << "tick " << tick;
    ASSERT_EQ(x, Torch->Slot().X);
    ASSERT_EQ(y, Torch->Slot().Y);
  }
  // He strikes in ticks 1..25, or was hurt before tick 1 and stays so through tick 19; the
  // torch-bearer is ready again a hundred ticks after the last of them.
  const int lastFight = c.strikes ? 25 : 19;
  EXPECT_EQ(lastFight + 99, waited);
  // The tick the wait ends he stands ready still facing away; only the next one aims.
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(DIR_W, Torch->Facing);
  ReleaseAllKeys();
  Tick();
  EXPECT_EQ(DirectionTo(Torch->Slot().X, Torch->Slot().Y, Knight->Slot().X, Knight->Slot().Y),
            Torch->Facing);
  EXPECT_NE(DIR_W, Torch->Facing);
}

INSTANTIATE_TEST_SUITE_P(Cases, TorchManWhileTheKnightFights,
                         ::testing::Values(FightCase{"StrikingCloseBy", true, 40, 0},
                                           FightCase{"StrikingFarNorthEast", true, 200, -200},
                                           FightCase{"HurtCloseBy", false, 30, 30},
                                           FightCase{"HurtFarSouthEast", false, 250, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walking diagonally into a corner: no step, but the walk cycle runs on frame by frame.
TEST_F(HeroRules, TheKnightWalkingIntoACornerRunsHisWalkCycleInPlace) {
  CornerNorthEastOf640();
  SetKey(KEY_W, true);
  SetKey(KEY_D, true);
  Tick();  // the turn: ready to walking, facing north-east, the standing frame
  ASSERT_EQ(STATE_WALK, Knight->State);
  ASSERT_EQ(Cell(DIR_NE, 0), Shown(*Knight));
  for (int tick = 1; tick <= 90; ++tick) {
    Tick();
    ASSERT_EQ(640, Knight->Slot().X) << "tick " << tick;
    ASSERT_EQ(640, Knight->Slot().Y) << "tick " << tick;
    ASSERT_EQ(Cell(DIR_NE, tick % 40 / 10), Shown(*Knight)) << "tick " << tick;
  }
}

TEST_F(HeroRules, TheTorchBearerWalkingIntoACornerRunsHisWalkCycleInPlace) {
  Torch->Slot().X = 640;
  Torch->Slot().Y = 640;
  Knight->Slot().X = 640 + 600;  // far off beyond the corner, standing
  Knight->Slot().Y = 640 - 600;
  CornerNorthEastOf640();
  Torch->Facing = DIR_NE;
  Torch->State = STATE_WALK;
  Torch->Counter = 0;
  for (int tick = 1; tick <= 90; ++tick) {
    Torch->Update();
    ASSERT_EQ(STATE_WALK, Torch->State) << "tick " << tick;
    ASSERT_EQ(640, Torch->Slot().X) << "tick " << tick;
    ASSERT_EQ(640, Torch->Slot().Y) << "tick " << tick;
    // Every fortieth tick he aims again, still north-east, and starts the cycle afresh.
    ASSERT_EQ(Cell(DIR_NE, tick % 40 / 10), Shown(*Torch)) << "tick " << tick;
  }
}

struct KindCase {
  const char* name;
  bool skeleton;
};
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

class MonsterRules : public MonsterTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  TEnemy& SpawnKind(int32_t x, int32_t y, Direction facing) {
    if (GetParam().skeleton) return Spawn(MONSTER_SKELETON, x, y, facing);
    return Spawn(MONSTER_ZOMBIE, x, y, facing);
  }
};

TEST_P(MonsterRules, HurtChangesNothingInAnyState) {
  AddHero(3000, 3000);
  for (int32_t state :
       {STATE_IDLE, STATE_THINK, STATE_WALK, STATE_ATTACK, STATE_BLOCK, STATE_HURT, STATE_DEAD}) {
    TEnemy& m = SpawnKind(640, 640, DIR_SE);
    m.State = state;
    m.Counter = 13;
    if (state == STATE_ATTACK) m.Attack();
    if (state == STATE_HURT) m.TakeDamage(1);
    if (state == STATE_DEAD) m.ShowFrame(PICTURE_DEAD);
    m.Counter += 3;
    const TEnemy& before = m;
    const int32_t health = before.Health, counter = before.Counter, facing = before.Facing;
    const int32_t odds = before.BlockOdds, effect = before.EffectSprite;
    const std::vector<TSpriteSlot> table(SpriteSlots, SpriteSlots + MAX_SPRITES);
    for (int32_t damage : {1, 4, 0, -2, 1000}) m.Hurt(damage);
    EXPECT_EQ(state, m.State);
    EXPECT_EQ(health, m.Health) << "state " << state;
    EXPECT_EQ(counter, m.Counter) << "state " << state;
    EXPECT_EQ(facing, m.Facing) << "state " << state;
    EXPECT_EQ(odds, m.BlockOdds);
    EXPECT_EQ(effect, m.EffectSprite);
    for (int i = 0; i < MAX_SPRITES; ++i) {
      ASSERT_EQ(0, std::memcmp(&table[i], &SpriteSlots[i], sizeof(TSpriteSlot)))
          << "slot " << i << " in state " << state;
    }
    EXPECT_TRUE(draws.Asked.empty()) << "state " << state;
  }
}

TEST_P(MonsterRules, AWalkIntoACornerShowsEveryWalkFrameInPlace) {
  TEnemy& m = SpawnKind(640, 640, DIR_NE);
  CornerNorthEastOf640();
  m.State = STATE_WALK;
  m.Counter = 0;
  for (int tick = 1; tick < 40; ++tick) {
    m.Update();
    ASSERT_EQ(640, m.Slot().X) << "tick " << tick;
    ASSERT_EQ(640, m.Slot().Y) << "tick " << tick;
    ASSERT_EQ(Cell(DIR_NE, tick / 10), Shown(m)) << "tick " << tick;
  }
  m.Update();
  EXPECT_EQ(STATE_THINK, m.State);
  EXPECT_EQ(Cell(DIR_NE, 3), Shown(m));  // the walk's last frame stays
}

INSTANTIATE_TEST_SUITE_P(Kinds, MonsterRules,
                         ::testing::Values(KindCase{"Zombie", false}, KindCase{"Skeleton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
