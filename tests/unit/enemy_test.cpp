// The monster base: construction, the search for the nearest hero and the blow check.
#include <algorithm>
#include <stdexcept>

#include "monster_fixture.h"

namespace {

using EnemyTest = MonsterTest;

// Tile coordinates become pixels at 64 per tile: tile (10, 20) puts the zombie at 640, 1280 and
// tile (3, 7) puts the skeleton at 192, 448.
TEST_F(EnemyTest, BothKindsStandIdleOnTheirTileWithTwoSlots) {
  // The constructors consume these in order, one facing draw out of 8 each: 4 turns the zombie to
  // DIR_E, then 0 turns the skeleton to DIR_W.
  draws.Push({4, 0});
  const int32_t zombieSlot = AllocateSprite();
  TEnemy zombie(MONSTER_ZOMBIE, zombieSlot, 10, 20);
  // This slot is taken only after the zombie exists, since its constructor takes the next free
  // slot for EffectSprite. Allocating both main slots up front would break the slot + 1 check
  // below.
  const int32_t skeletonSlot = AllocateSprite();
  TEnemy skeleton(MONSTER_SKELETON, skeletonSlot, 3, 7);

  struct Expect {
    const TEnemy& monster;
    int32_t slot, x, y;
    Direction facing;
    const TCharacterPictureList* pictures;
    const TSampleSet& sounds;
  };
  for (const Expect& e :
       {Expect{zombie, zombieSlot, 640, 1280, DIR_E, MonsterPictures[MONSTER_ZOMBIE].get(),
               MonsterSounds[MONSTER_ZOMBIE]},
        Expect{skeleton, skeletonSlot, 192, 448, DIR_W, MonsterPictures[MONSTER_SKELETON].get(),
               MonsterSounds[MONSTER_SKELETON]}}) {
    EXPECT_EQ(e.slot, e.monster.Sprite);
    EXPECT_EQ(e.slot + 1, e.monster.EffectSprite);
    EXPECT_EQ(e.x, e.monster.Slot().X);
    EXPECT_EQ(e.y, e.monster.Slot().Y);
    EXPECT_EQ(4, e.monster.Health);
    EXPECT_EQ(5, e.monster.BlockOdds);
    EXPECT_EQ(KIND_ENEMY, e.monster.Kind);
    EXPECT_EQ(STATE_IDLE, e.monster.State);
    EXPECT_EQ(e.facing, e.monster.Facing);
    EXPECT_EQ(e.pictures, e.monster.Pictures);
    EXPECT_EQ(e.sounds.Swing, e.monster.Sounds.Swing);
    EXPECT_EQ(e.sounds.Pain, e.monster.Sounds.Pain);
    EXPECT_EQ(e.pictures->Frames[e.facing][PICTURE_STAND].get(), e.monster.Slot().Picture);
  }
  // Facing is the only thing construction draws for; one more draw, or another bound, would shift
  // the script of any test that spawns a monster this way.
  EXPECT_EQ((std::vector<int32_t>{8, 8}), draws.Asked);
}

TEST_F(EnemyTest, ANegativeMainSlotFailsWithTheSpriteListMessage) {
  try {
    TEnemy zombie(MONSTER_ZOMBIE, -1, 1, 1);
    FAIL() << "constructed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("Can't add actor to the sprite-list.  More sprites needed!", e.what());
  }
}

// Both ends of the valid range are tried: -1 just below it and MONSTER_KIND_COUNT just past it.
// AllocateSprite() runs as an argument, before the constructor body, so it accounts for the single
// step of NextSprite; a second step would mean that the refused monster had also taken an effect
// slot.
TEST_F(EnemyTest, AKindBeyondTheTableIsRefusedBeforeAnySlotIsTaken) {
  for (int kind : {-1, MONSTER_KIND_COUNT}) {
    const int32_t next = NextSprite;
    EXPECT_THROW(TEnemy(kind, AllocateSprite(), 1, 1), std::logic_error) << kind;
    EXPECT_EQ(next + 1, NextSprite) << kind;
  }
}

// The table is full: the monster still comes to life, without a strike box, and its swing
// touches nothing but its own main slot.
TEST_F(EnemyTest, AMonsterWithoutEffectSlotSwingsAtNothing) {
  for (int i = 0; i < MAX_SPRITES; ++i) SpriteSlots[i].Y = 0;
  NextSprite = MAX_SPRITES - 3;
  // The hero shares the monster's position, so a swing that did reach out would have somebody to
  // hit.
  TRecordingHero& hero = AddHero(640, 640);
  hero.Slot().Y = 640;
  // One free slot remains, MAX_SPRITES - 1. The zombie's main sprite takes it, and the effect slot
  // that follows comes back as -1.
  NextSprite = MAX_SPRITES - 1;
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_S);
  ASSERT_EQ(-1, zombie.EffectSprite);

  // The snapshot is taken after spawning, so only writes made by the swing itself can show up as
  // differences.
  std::vector<TSpriteSlot> before(SpriteSlots, SpriteSlots + MAX_SPRITES);
  zombie.Attack();
  // A hundred ticks outlast the swing, so the checks cover its whole course and the return to
  // STATE_THINK.
  for (int tick = 0; tick < 100; ++tick) zombie.Update();
  EXPECT_EQ(STATE_THINK, zombie.State);
  EXPECT_TRUE(hero.Blows.empty());
  for (int i = 0; i < MAX_SPRITES; ++i) {
    // Its own main slot may change, because the swing shows its frames there.
    if (i == zombie.Sprite) continue;
    EXPECT_EQ(0, std::memcmp(&before[i], &SpriteSlots[i], sizeof(TSpriteSlot))) << "slot " << i;
  }
}

enum Pick { NONE, KNIGHT, TORCH };

struct NearestCase {
  const char* name;
  int32_t knightDx, knightDy, torchDx, torchDy;  // from the monster
  bool knightDead, torchDead;
  // This is a squared distance in pixels, compared without a root, and the limit itself still
  // counts as in range.
  int32_t range;
  // One value is consumed for each hero who is in range and strictly nearer than the best so far.
  // In these cases 0 and 1 veto that hero, while 2, 50 and 99 accept him.
  std::vector<int32_t> script;
  Pick expected;
  size_t drawsUsed;
};

// Failing cases print their names, not their bytes.
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class NearestHeroTest : public EnemyTest, public ::testing::WithParamInterface<NearestCase> {};

// The knight is appended first, so he is examined first and wins a tie without a draw for the
// torch-bearer. A vetoed hero does not narrow the search: in NearerKnightVetoed the knight at 200
// px draws 0 and drops out, then the torch-bearer at 250 px is still within 62500, draws 50 and is
// picked.
TEST_P(NearestHeroTest, Picks) {
  const NearestCase& c = GetParam();
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_S);
  TRecordingHero& knight = AddHero(640 + c.knightDx, 640 + c.knightDy);
  TRecordingHero& torch = AddHero(640 + c.torchDx, 640 + c.torchDy);
  if (c.knightDead) knight.State = STATE_DEAD;
  if (c.torchDead) torch.State = STATE_DEAD;
  for (int32_t d : c.script) draws.Push(d);

  const TCharacterActor* found = zombie.NearestHero(c.range);
  const TCharacterActor* expected = c.expected == KNIGHT  ? &knight
                                    : c.expected == TORCH ? &torch
                                                          : nullptr;
  EXPECT_EQ(expected, found);
  // The count exposes a needless draw even when the right hero is returned, for instance one made
  // for a dead or farther hero.
  EXPECT_EQ(c.drawsUsed, draws.Asked.size());
  EXPECT_TRUE(std::all_of(draws.Asked.begin(), draws.Asked.end(), [](int n) { return n == 100; }));
}

// 150, 200 is 250 px away (62500); 120, 160 is 200 px.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestHeroTest,
    ::testing::Values(
        NearestCase{"BothDead", 10, 0, 0, 10, true, true, 62500, {}, NONE, 0},
        NearestCase{"AtExactlyTheRange", 150, 200, 3000, 0, false, false, 62500, {50}, KNIGHT, 1},
        NearestCase{"OneBeyondTheRange", 150, 200, 3000, 0, false, false, 62499, {}, NONE, 0},
        NearestCase{"TieKeepsTheKnight", 150, 200, -200, -150, false, false, 62500, {2}, KNIGHT, 1},
        NearestCase{
            "TieKnightVetoed", 150, 200, -200, -150, false, false, 62500, {1, 99}, TORCH, 2},
        NearestCase{"TieBothVetoed", 150, 200, -200, -150, false, false, 62500, {0, 1}, NONE, 2},
        NearestCase{
            "NearerTorchAfterKnight", 150, 200, 120, 160, false, false, 62500, {50, 50}, TORCH, 2},
        NearestCase{
            "FartherTorchNotDrawnFor", 120, 160, 150, 200, false, false, 62500, {50}, KNIGHT, 1},
        NearestCase{
            "NearerKnightVetoed", 120, 160, 150, 200, false, false, 62500, {0, 50}, TORCH, 2},
        NearestCase{"DeadKnightSkipped", 0, 10, 150, 200, true, false, 62500, {50}, TORCH, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, NearestHeroNeverIndexesHeroesWithoutSlotOrEntry) {
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_S);
  // At 10 px this hero would beat the torch-bearer at 60 px if he were considered at all. Without
  // a slot he has no position to read, so he must be passed over before any distance is computed.
  AddHero(650, 640).Sprite = -1;  // placement found the table full
  PlayerList->Append(nullptr);
  TRecordingHero& torch = AddHero(700, 640);
  draws.Push(50);
  EXPECT_EQ(&torch, zombie.NearestHero(62500));
  // Neither the slotless hero nor the null entry may use up a draw; the single scripted 50 belongs
  // to the torch-bearer.
  EXPECT_EQ(1u, draws.Asked.size());
}

struct BlowCase {
  const char* name;
  int32_t boxDx, boxDy;  // strike box corner from the monster's position
  int32_t heroState;
  bool struck;
};

void PrintTo(const BlowCase& c, std::ostream* os) { *os << c.name; }

class IncomingBlowTest : public EnemyTest, public ::testing::WithParamInterface<BlowCase> {};

// Strike box and monster overlap while their corners differ by less than 64 pixels on both axes.
// So 63, 63 strikes, whereas 0, -64 misses although the x positions coincide.
TEST_P(IncomingBlowTest, CountsOnlyLiveOverlappingBoxesOfStrikers) {
  const BlowCase& c = GetParam();
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_S);
  TRecordingHero& hero = AddHero(400, 400);
  hero.SwingAt(640 + c.boxDx, 640 + c.boxDy);
  // SwingAt leaves the hero in STATE_ATTACK, so the case's own state has to be set after it.
  hero.State = c.heroState;
  // A block draw of 0 does not parry, so a blow that counts costs one health. Cases without a blow
  // leave the value unused, and the empty Asked list proves it.
  draws.Push(0);

  EXPECT_EQ(c.struck, zombie.CheckIncomingBlows());
  EXPECT_EQ(c.struck ? 3 : 4, zombie.Health);
  EXPECT_EQ(c.struck ? STATE_HURT : STATE_IDLE, zombie.State);
  EXPECT_EQ(c.struck ? std::vector<int32_t>{5} : std::vector<int32_t>{}, draws.Asked);
}

INSTANTIATE_TEST_SUITE_P(Cases, IncomingBlowTest,
                         ::testing::Values(BlowCase{"At63BothAxes", 63, 63, STATE_ATTACK, true},
                                           BlowCase{"AtMinus63BothAxes", -63, -63, STATE_ATTACK,
                                                    true},
                                           BlowCase{"At64East", 64, 0, STATE_ATTACK, false},
                                           BlowCase{"At64North", 0, -64, STATE_ATTACK, false},
                                           BlowCase{"At64SouthWest", -64, 64, STATE_ATTACK, false},
                                           BlowCase{"HeroNotStriking", 0, 0, STATE_READY, false},
                                           BlowCase{"HeroHurt", 0, 0, STATE_HURT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AWithdrawnBoxOrNoBoxCountsForNothing) {
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_S);
  TRecordingHero& knight = AddHero(600, 640);
  knight.SwingAt(640, 640);
  // The box lay squarely on the zombie and the knight is still in STATE_ATTACK; only the unused
  // marker in Y keeps the blow from counting.
  SpriteSlots[knight.EffectSprite].Y = SPRITE_UNUSED;
  TRecordingHero& torch = AddHero(680, 640);
  torch.State = STATE_ATTACK;  // never got a box
  EXPECT_FALSE(zombie.CheckIncomingBlows());
  EXPECT_TRUE(draws.Asked.empty());
}

// Both boxes lie within 63 pixels of the monster, at -40, -10 and 40, 10. Their blows are added up
// before the damage is taken, so health falls from 4 to 2 with one block draw; damage taken per
// blow would have asked twice.
TEST_F(EnemyTest, TwoBlowsTogetherCostTwoInOneTakeDamage) {
  TEnemy& skeleton = Spawn(MONSTER_SKELETON, 640, 640, DIR_S);
  AddHero(576, 640).SwingAt(600, 630);
  AddHero(704, 640).SwingAt(680, 650);
  draws.Push(4);
  EXPECT_TRUE(skeleton.CheckIncomingBlows());
  EXPECT_EQ(2, skeleton.Health);
  EXPECT_EQ(STATE_HURT, skeleton.State);
  EXPECT_EQ(0, skeleton.Counter);
  EXPECT_EQ(Frame(skeleton, PICTURE_HURT), skeleton.Slot().Picture);
  EXPECT_EQ(std::vector<int32_t>{5}, draws.Asked);
}

TEST_F(EnemyTest, AOneFromTheBlockDrawParries) {
  TEnemy& zombie = Spawn(MONSTER_ZOMBIE, 640, 640, DIR_NE);
  // A counter other than zero makes it visible that entering the block state restarts it.
  zombie.Counter = 17;
  AddHero(576, 640).SwingAt(600, 630);
  AddHero(704, 640).SwingAt(680, 650);
  draws.Push(1);
  // A parried blow still reports true: the caller learns that the monster was struck at, not that
  // it lost health. One draw of 1 wards off both blows together.
  EXPECT_TRUE(zombie.CheckIncomingBlows());
  EXPECT_EQ(4, zombie.Health);
  EXPECT_EQ(STATE_BLOCK, zombie.State);
  EXPECT_EQ(0, zombie.Counter);
  EXPECT_EQ(Frame(zombie, PICTURE_BLOCK), zombie.Slot().Picture);
}

}  // namespace
