// The zombie's and the skeleton's state machines, tick by tick with scripted draws.
#include "actors/player.h"
#include "monster_fixture.h"

namespace {

// What the two kinds should do differently, as seen from outside.
struct KindCase {
  const char* name;
  // Selects the spawn call in SpawnKind and the step rule in the walk test; the other differences
  // between the kinds are plain numbers in the fields below.
  bool skeleton;
  int32_t sight;      // squared
  int32_t hurtTicks;  // ticks in STATE_HURT
  int32_t blockTicks;
  // Length of the whole swing, well past the blows: the box is released on count 20, and the rest
  // is follow-through that ends in STATE_THINK.
  int32_t attackTicks;
  int32_t standAt;           // swing count at which the standing frame returns
  int32_t firstBlow;         // first swing count that hurts a hero in the box (the last is 19)
  int32_t decideAfterBlock;  // ticks from leaving the block to the next decision
  int32_t walkPixels;        // per axis, over one walk
};

// The initialisers are positional, so they must stay in field order. 62500 is 250 squared; blows
// on counts 11 to 19 make nine a swing. The block's 30 ticks plus 10 of thinking add up to 40, the
// count at which a decision falls due.
const KindCase Zombie{"Zombie", false, 62500, 40, 30, 100, 30, 11, 10, 20};
// 90000 is 300 squared, and blows on counts 6 to 19 make fourteen a swing. It covers 40 pixels in
// a walk of the same 40 ticks, because it steps on each tick and not on every other one.
const KindCase Skeleton{"Skeleton", true, 90000, 25, 15, 40, 25, 6, 1, 40};

// Becomes part of the generated test names, where googletest accepts only letters, digits and
// underscores, so a kind's name can't contain spaces or dashes.
std::string KindName(const KindCase& k) { return k.name; }
// Failing cases print their names, not their bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

// Adds to the monster fixture the helpers shared by the per-kind, decision and reach tests below.
class MachineTest : public MonsterTest {
 protected:
  TEnemy& SpawnKind(const KindCase& k, int32_t x, int32_t y, Direction facing) {
    if (k.skeleton) return Spawn(MONSTER_SKELETON, x, y, facing);
    return Spawn(MONSTER_ZOMBIE, x, y, facing);
  }
  // Readies a thinking monster so that its next tick is a decision.
  static void ReadyToDecide(TEnemy& m) {
    m.State = STATE_THINK;
    // One short of 40: the next Update brings the count to 40 and the monster decides within that
    // same tick.
    m.Counter = 39;
  }
  // Counts ticks until the monster leaves `state` (at most `limit`).
  static int TicksIn(TEnemy& m, int32_t state, int limit = 1000) {
    int ticks = 0;
    // The tick that leaves the state is counted too, and a monster already in another state gives
    // 0. The limit turns a state that never ends into a failed comparison with 1000 instead of a
    // hang.
    while (m.State == state && ticks < limit) {
      m.Update();
      ++ticks;
    }
    return ticks;
  }
};

class KindTest : public MachineTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, HurtLastsItsTicksThenRecoversKeepingTheFrame) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_W);
  // Three points are survived and lead back to idle; the next test deals four, which kill.
  m.TakeDamage(3);
  EXPECT_EQ(GetParam().hurtTicks, TicksIn(m, STATE_HURT));
  EXPECT_EQ(STATE_IDLE, m.State);
  // Going back to idle doesn't reset the count, so a zombie resumes its watch at 40.
  // SpottingWithoutTurningKeepsTheCountSoTheZombieDecidesAtOnce builds on this leftover.
  EXPECT_EQ(GetParam().hurtTicks, m.Counter);
  EXPECT_EQ(Frame(m, PICTURE_HURT), m.Slot().Picture);
}

TEST_P(KindTest, HurtToZeroEndsDeadAndDeadStaysDead) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_W);
  TRecordingHero& hero = AddHero(660, 640);
  m.TakeDamage(4);
  EXPECT_EQ(GetParam().hurtTicks, TicksIn(m, STATE_HURT));
  EXPECT_EQ(STATE_DEAD, m.State);
  EXPECT_EQ(Frame(m, PICTURE_DEAD), m.Slot().Picture);

  // The hero stands 20 pixels away and swings right at the body, so both sight and blows get their
  // chance to rouse it. The empty draw list at the end shows that a dead monster doesn't even roll
  // for them.
  hero.SwingAt(640, 640);
  for (int tick = 0; tick < 500; ++tick) m.Update();
  EXPECT_EQ(STATE_DEAD, m.State);
  EXPECT_EQ(0, m.Health);
  EXPECT_EQ(Frame(m, PICTURE_DEAD), m.Slot().Picture);
  EXPECT_EQ(640, m.Slot().X);
  EXPECT_TRUE(draws.Asked.empty());
}

TEST_P(KindTest, AfterABlockTheNextDecisionComesOnSchedule) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_N);
  TRecordingHero& hero = AddHero(3000, 3000);  // out of sight; its box reaches the monster
  hero.SwingAt(650, 650);
  // The draw that makes the monster answer the swing with a block instead of being hurt.
  draws.Push(1);
  m.Update();
  ASSERT_EQ(STATE_BLOCK, m.State);
  // Ends the hero's swing. Otherwise its box would still lie over the monster once the block is
  // over, and would disturb the count to the next decision.
  hero.State = STATE_READY;

  EXPECT_EQ(GetParam().blockTicks, TicksIn(m, STATE_BLOCK));
  EXPECT_EQ(STATE_THINK, m.State);
  EXPECT_EQ(Frame(m, PICTURE_STAND), m.Slot().Picture);
  // Forgets the block's draw, so that the final check sees the decision's single draw out of 3.
  draws.Asked.clear();
  draws.Push(0);  // no hero: 0 of 3 means back to standing watch
  EXPECT_EQ(GetParam().decideAfterBlock, TicksIn(m, STATE_THINK));
  EXPECT_EQ(STATE_IDLE, m.State);
  EXPECT_EQ(std::vector<int32_t>{3}, draws.Asked);
}

TEST_P(KindTest, ASwingHurtsEveryHeroInTheBoxOnlyInItsWindow) {
  const KindCase& k = GetParam();
  TEnemy& m = SpawnKind(k, 640, 640, DIR_E);
  TRecordingHero& alive = AddHero(704, 640);
  TRecordingHero& dead = AddHero(700, 630);
  // A fallen hero in the box is struck like a standing one: the swing goes by position only, and
  // both heroes must end with the same list of blows.
  dead.State = STATE_DEAD;
  m.Attack();
  // The index of the swing's own sprite slot, which serves as the hit box. Facing east it lies 64
  // pixels right of the monster and 16 above it.
  const int32_t box = m.EffectSprite;
  EXPECT_EQ(704, SpriteSlots[box].X);
  EXPECT_EQ(624, SpriteSlots[box].Y);

  std::vector<int32_t> hitCounts;
  for (int tick = 1; tick <= k.attackTicks; ++tick) {
    const size_t before = alive.Blows.size();
    m.Update();
    // The attack starts from count 0, so the loop's tick equals the swing count. Comparing the
    // list's size before and after the update tells on which counts a blow fell.
    if (alive.Blows.size() > before) hitCounts.push_back(tick);
    EXPECT_EQ(tick < k.standAt ? Frame(m, PICTURE_STRIKE) : Frame(m, PICTURE_STAND),
              m.Slot().Picture)
        << "count " << tick;
    // The slot is given back on count 20, which is why 19 is the last count that can hurt.
    EXPECT_EQ(tick < 20, SpriteSlots[box].Y != SPRITE_UNUSED) << "count " << tick;
    EXPECT_EQ(tick < k.attackTicks ? STATE_ATTACK : STATE_THINK, m.State) << "count " << tick;
  }
  std::vector<int32_t> window;
  for (int32_t c = k.firstBlow; c <= 19; ++c) window.push_back(c);
  EXPECT_EQ(window, hitCounts);
  EXPECT_EQ(alive.Blows, dead.Blows);
  EXPECT_EQ(std::vector<int32_t>(window.size(), 1), alive.Blows);
  EXPECT_EQ(0, m.Counter);
  EXPECT_TRUE(draws.Asked.empty());
}

// With a real knight: the first blow of a swing lands, the rest find him already hurt; a
// knight in mid-strike parries them all.
TEST_P(KindTest, ASwingCostsAStandingKnightOnePointAndAStrikingKnightNothing) {
  for (const bool striking : {false, true}) {
    // A fresh list for each pass, so that the knight of the first pass can't take blows in the
    // second.
    PlayerList = std::make_unique<TActorList>();
    auto owned = std::make_unique<TKnight>();
    TKnight& knight = *owned;
    PlayerList->Append(std::move(owned));
    knight.PlaceAt(11, 10);
    if (striking) knight.Attack();
    TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_E);
    m.Attack();
    // Only the monster is updated. The knight stays frozen in mid-strike or, after the first blow,
    // in the hurt state, and so meets the later blows unchanged.
    TicksIn(m, STATE_ATTACK);
    EXPECT_EQ(striking ? 10 : 9, knight.Health) << striking;
    EXPECT_EQ(striking ? STATE_ATTACK : STATE_HURT, knight.State) << striking;
  }
}

TEST_P(KindTest, AWalkFromCountZeroCoversItsDistanceWithTheWalkCycle) {
  const KindCase& k = GetParam();
  TEnemy& m = SpawnKind(k, 640, 640, DIR_SE);
  m.State = STATE_WALK;
  m.Counter = 0;
  for (int tick = 1; tick < 40; ++tick) {
    m.Update();
    // Integer division gives the four walk frames ten ticks each: ticks 1 to 9 show frame 0, 10 to
    // 19 frame 1, and 30 to 39 frame 3.
    EXPECT_EQ(Frame(m, tick / 10), m.Slot().Picture) << "tick " << tick;
    // The zombie steps on odd counts, the first tick included.
    const int32_t stepped = k.skeleton ? tick : (tick + 1) / 2;
    // At tick 3 the zombie has moved 2 pixels and the skeleton 3. At tick 39 the zombie already
    // has its full 20, while the skeleton needs tick 40 for its last pixel.
    EXPECT_EQ(640 + stepped, m.Slot().X) << "tick " << tick;
  }
  m.Update();
  EXPECT_EQ(STATE_THINK, m.State);
  EXPECT_EQ(0, m.Counter);
  EXPECT_EQ(640 + k.walkPixels, m.Slot().X);
  EXPECT_EQ(640 + k.walkPixels, m.Slot().Y);
  EXPECT_TRUE(draws.Asked.empty());
}

TEST_P(KindTest, AWalkIntoACornerGoesNowhereButRunsItsCourse) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_NE);
  TileMap[11][10] = TILE_WALL;  // north of the footprint's tile
  TileMap[12][11] = TILE_WALL;  // east of it
  m.State = STATE_WALK;
  m.Counter = 0;
  // Being blocked on both axes doesn't end the walk early; the count alone does, so a cornered
  // monster gets back to thinking after the usual 40 ticks.
  EXPECT_EQ(40, TicksIn(m, STATE_WALK));
  EXPECT_EQ(640, m.Slot().X);
  EXPECT_EQ(640, m.Slot().Y);
  EXPECT_EQ(STATE_THINK, m.State);
}

TEST_P(KindTest, AWallCutsAWalkShortOnItsAxisOnly) {
  const KindCase& k = GetParam();
  // Starts at Y 694. Unhindered, the zombie would reach 714 and the skeleton 734, yet both must
  // stop at 704 while X keeps its full distance. The wall spans both columns the footprint touches
  // as it drifts east.
  TEnemy& m = SpawnKind(k, 640, 640 + 64 - 10, DIR_SE);  // 10 px above the next tile row
  TileMap[11][13] = TILE_WALL;
  TileMap[12][13] = TILE_WALL;
  m.State = STATE_WALK;
  m.Counter = 0;
  TicksIn(m, STATE_WALK);
  EXPECT_EQ(640 + k.walkPixels, m.Slot().X);
  EXPECT_EQ(704, m.Slot().Y);
}

TEST_P(KindTest, NoBlowLandsWhileAttackingHurtOrBlocking) {
  const KindCase& k = GetParam();
  struct Start {
    int32_t state;
    int ticks;
  };
  // Each case runs one tick less than its state lasts, so the monster is still in that state when
  // checked and the swing has been over it the whole time.
  for (const Start& s : {Start{STATE_ATTACK, k.attackTicks - 1}, Start{STATE_HURT, k.hurtTicks - 1},
                         Start{STATE_BLOCK, k.blockTicks - 1}}) {
    TEnemy& m = SpawnKind(k, 640, 640, DIR_S);
    if (s.state == STATE_ATTACK) m.Attack();
    if (s.state == STATE_HURT) m.TakeDamage(1);
    if (s.state == STATE_BLOCK) m.State = STATE_BLOCK, m.Counter = 0;
    // Read after the state is set up, because the hurt case has already cost one point.
    const int32_t health = m.Health;
    TRecordingHero& hero = AddHero(3000, 3000);
    hero.SwingAt(640, 640);
    for (int tick = 0; tick < s.ticks; ++tick) m.Update();
    EXPECT_EQ(s.state, m.State);
    EXPECT_EQ(health, m.Health);
    EXPECT_TRUE(draws.Asked.empty()) << "state " << s.state;
    PlayerList = std::make_unique<TActorList>();
  }
}

TEST_P(KindTest, SightRangeIsInclusive) {
  const KindCase& k = GetParam();
  // Straight east: the squared range is a perfect square for both kinds.
  int32_t reach = 0;
  while ((reach + 1) * (reach + 1) <= k.sight) ++reach;
  for (int32_t dx : {reach, reach + 1}) {
    TEnemy& m = SpawnKind(k, 640, 640, DIR_E);
    AddHero(640 + dx, 640);
    // 50 passes the sight roll at the inclusive limit. One pixel further the monster stays idle,
    // and since none of the three values is 0, it neither turns nor wanders off.
    draws.Push({50, 1, 1});
    m.Update();
    EXPECT_EQ(dx == reach ? STATE_THINK : STATE_IDLE, m.State) << dx;
    PlayerList = std::make_unique<TActorList>();
    // The pass that spots the hero leaves draws over, which would otherwise shift the script of
    // the next pass.
    draws.Draws.clear();
    draws.Asked.clear();
  }
}

TEST_P(KindTest, SpottingWithoutTurningKeepsTheCountSoTheZombieDecidesAtOnce) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_E);
  m.Counter = 40;  // as left by a hurt state
  RLE_SPRITE* shown = Frame(m, PICTURE_HURT);
  m.Slot().Picture = shown;
  AddHero(840, 640);
  draws.Push(50);
  m.Update();
  EXPECT_EQ(STATE_THINK, m.State);
  // The hero is due east, where the monster already looks, so nothing is reset. As the count is
  // already at 40, the very next tick decides: the threshold is met from 40 up, not at 40 alone.
  EXPECT_EQ(40, m.Counter);
  EXPECT_EQ(shown, m.Slot().Picture);
  draws.Push({50, 5});  // the decision: hero seen, far, walk
  m.Update();
  EXPECT_EQ(STATE_WALK, m.State);
  EXPECT_EQ((std::vector<int32_t>{100, 100, 10}), draws.Asked);
}

TEST_P(KindTest, SpottingBehindTurnsWithAFreshCountAndStandingFrame) {
  TEnemy& m = SpawnKind(GetParam(), 640, 640, DIR_E);
  m.Counter = 17;
  AddHero(640, 440);
  draws.Push(50);
  m.Update();
  EXPECT_EQ(STATE_THINK, m.State);
  EXPECT_EQ(DIR_N, m.Facing);
  // Unlike spotting a hero straight ahead, a turn discards the old count, so the monster starts
  // its thinking time afresh.
  EXPECT_EQ(0, m.Counter);
  EXPECT_EQ(Frame(m, PICTURE_STAND), m.Slot().Picture);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::Values(Zombie, Skeleton),
                         [](const auto& info) { return KindName(info.param); });

// Idle wandering: draws of 0..19999 (turn) and 0..1999 (walk off) on every tick.
TEST_F(MachineTest, AnIdleZombieKeepsStillWhileTheDrawsFail) {
  TEnemy& m = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_W);
  m.Counter = 7;
  RLE_SPRITE* shown = m.Slot().Picture;
  for (int tick = 0; tick < 50; ++tick) {
    // Only a 0 succeeds in either draw. The turn draws run from 1 to 50 and the walk draws from
    // 1999 down to 1950, so both ends of the failing range are touched.
    draws.Push({1 + tick, 1999 - tick});
    m.Update();
  }
  EXPECT_EQ(STATE_IDLE, m.State);
  EXPECT_EQ(DIR_W, m.Facing);
  EXPECT_EQ(7, m.Counter);
  EXPECT_EQ(shown, m.Slot().Picture);
  ASSERT_EQ(100u, draws.Asked.size());
  for (size_t i = 0; i < draws.Asked.size(); ++i) {
    EXPECT_EQ(i % 2 ? 2000 : 20000, draws.Asked[i]);
  }
  EXPECT_FALSE(draws.Exhausted);
}

TEST_F(MachineTest, ATurnDrawRedrawsOnlyWhenTheDirectionChanges) {
  struct Case {
    int32_t direction;  // drawn 0..7
    Direction facing;
    int32_t counter;
  };
  for (const Case& c : {Case{2, DIR_N, 0}, Case{0, DIR_W, 7}}) {
    TEnemy& m = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_W);
    m.Counter = 7;
    // An empty picture serves as a marker: it stays null unless the turn really redraws the
    // monster.
    m.Slot().Picture = nullptr;
    draws.Push({0, c.direction, 1});
    m.Update();
    EXPECT_EQ(c.facing, m.Facing);
    EXPECT_EQ(c.counter, m.Counter);
    EXPECT_EQ(c.counter == 0 ? Frame(m, PICTURE_STAND) : nullptr, m.Slot().Picture);
    EXPECT_EQ(STATE_IDLE, m.State);
    EXPECT_EQ((std::vector<int32_t>{20000, 8, 2000}), draws.Asked);
  }
}

TEST_F(MachineTest, AZeroOfTwoThousandWandersOffInTheNewFacing) {
  TEnemy& m = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_W);
  // The turn succeeds, direction 6 is south, and the walk draw succeeds. The turn is settled
  // first, so the walk sets off south within the same tick.
  draws.Push({0, 6, 0});
  m.Update();
  EXPECT_EQ(STATE_WALK, m.State);
  EXPECT_EQ(DIR_S, m.Facing);
}

struct DecisionCase {
  const char* name;
  int32_t heroDx, heroDy;  // no hero when both are 9999
  // The draws in the order they are asked for. With a hero in range the first is the sight roll;
  // without one, the only draw is the choice out of 3.
  std::vector<int32_t> script;
  int32_t state;
  Direction facing;
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DecisionTest : public MachineTest,
                     public ::testing::WithParamInterface<std::tuple<KindCase, DecisionCase>> {};

TEST_P(DecisionTest, Decides) {
  const KindCase& k = std::get<0>(GetParam());
  const DecisionCase& c = std::get<1>(GetParam());
  // No hero in the table stands to the southwest, so a turn towards him shows, and the cases
  // without a hero can check that the facing is kept.
  TEnemy& m = SpawnKind(k, 640, 640, DIR_SW);
  if (c.heroDx != 9999) AddHero(640 + c.heroDx, 640 + c.heroDy);
  ReadyToDecide(m);
  for (int32_t d : c.script) draws.Push(d);
  m.Update();
  EXPECT_EQ(c.state, m.State);
  EXPECT_EQ(c.facing, m.Facing);
  // Together with the next check this fixes the number of draws: none left over and none missing.
  EXPECT_TRUE(draws.Draws.empty());
  EXPECT_FALSE(draws.Exhausted);
  EXPECT_EQ(0, m.Counter);
}

// Eight cases for each of the two kinds. Up to 64 pixels a draw of 4 strikes and 3 holds back;
// from 65 a draw of 1 walks and 0 thinks again. In the last case the first 1 fails the sight roll,
// so the second 1 is taken as the choice made without a hero.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionTest,
    ::testing::Combine(
        ::testing::Values(Zombie, Skeleton),
        ::testing::Values(DecisionCase{"StrikesAtExactly64", 64, 0, {50, 4}, STATE_ATTACK, DIR_E},
                          DecisionCase{"HoldsBackOnLowDraw", 0, -64, {50, 3}, STATE_THINK, DIR_N},
                          DecisionCase{"WalksFrom65", -65, 0, {50, 1}, STATE_WALK, DIR_W},
                          DecisionCase{"ThinksAgainOnZero", 65, 0, {50, 0}, STATE_THINK, DIR_E},
                          DecisionCase{"NoHeroWalksOnOne", 9999, 9999, {1}, STATE_WALK, DIR_SW},
                          DecisionCase{"NoHeroIdlesOnZero", 9999, 9999, {0}, STATE_IDLE, DIR_SW},
                          DecisionCase{"NoHeroIdlesOnTwo", 9999, 9999, {2}, STATE_IDLE, DIR_SW},
                          DecisionCase{"VetoedHeroIsNoHero", 30, 30, {1, 1}, STATE_WALK, DIR_SW})),
    [](const auto& info) {
      return KindName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

struct ReachCase {
  const char* name;
  int32_t heroDx, heroDy;
  Direction facing;
  // Whether the blows land, which is separate from the decision: a strike is expected in each
  // case, even where it misses.
  bool hit;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class ReachTest : public MachineTest,
                  public ::testing::WithParamInterface<std::tuple<KindCase, ReachCase>> {};

// From the decision to the end of the swing, with the hero standing still.
TEST_P(ReachTest, StrikesAndHitsOrMisses) {
  const KindCase& k = std::get<0>(GetParam());
  const ReachCase& c = std::get<1>(GetParam());
  TEnemy& m = SpawnKind(k, 640, 640, DIR_SW);
  TRecordingHero& hero = AddHero(640 + c.heroDx, 640 + c.heroDy);
  ReadyToDecide(m);
  // 50 passes the sight roll, and 9 is above the 3 that would hold the monster back.
  draws.Push({50, 9});
  m.Update();
  ASSERT_EQ(STATE_ATTACK, m.State);
  EXPECT_EQ(c.facing, m.Facing);
  EXPECT_EQ(k.attackTicks, TicksIn(m, STATE_ATTACK));
  // The window runs from firstBlow to 19, so a hero who stands still takes 20 minus firstBlow
  // blows: nine from the zombie, fourteen from the skeleton.
  EXPECT_EQ(c.hit ? size_t(20 - k.firstBlow) : 0u, hero.Blows.size());
  EXPECT_FALSE(draws.Exhausted);
}

// The range at which a monster strikes and the reach of its box differ to the south: at 64 pixels
// it strikes but misses, at 63 it hits. In the other three directions 64 is still within reach.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachTest,
    ::testing::Combine(::testing::Values(Zombie, Skeleton),
                       ::testing::Values(ReachCase{"South64Missed", 0, 64, DIR_S, false},
                                         ReachCase{"South63Hit", 0, 63, DIR_S, true},
                                         ReachCase{"North64Hit", 0, -64, DIR_N, true},
                                         ReachCase{"East64Hit", 64, 0, DIR_E, true},
                                         ReachCase{"West64Hit", -64, 0, DIR_W, true})),
    [](const auto& info) {
      return KindName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

}  // namespace
