// Tests of the knight under a scripted keyboard: walking, the strike and its latch, parries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hero_fixture.h"

namespace {

class KnightTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    // The torch-bearer stands far off and is not updated: these are the knight's rules.
    Place(10, 10, 40, 40);
  }

  void Tick(int n = 1) { TickKnight(n); }
  // Which frame the knight shows, as "row:column", or "none".
  std::string Shown() const { return ::Shown(*Knight); }
  static std::string Frame(Direction d, int column) { return Cell(d, column); }
  bool BoxLive() const { return SpriteSlots[Knight->EffectSprite].Y != SPRITE_UNUSED; }
};

}  // namespace

TEST_F(KnightTest, HoldingAttackStrikesOnceForTwentyFiveTicks) {
  SetKey(KEY_T, true);
  int strikes = 0;
  int ticksStriking = 0;
  int32_t previous = Knight->State;
  for (int i = 0; i < 200; ++i) {
    Tick();
    if (Knight->State == STATE_ATTACK && previous != STATE_ATTACK) ++strikes;
    if (Knight->State == STATE_ATTACK) ++ticksStriking;
    previous = Knight->State;
  }
  EXPECT_EQ(1, strikes);
  EXPECT_EQ(25, ticksStriking);
  EXPECT_EQ(STATE_READY, Knight->State);
  EXPECT_EQ(Frame(DIR_S, 0), Shown());

  // One tick with the key up opens the latch again.
  SetKey(KEY_T, false);
  Tick();
  EXPECT_EQ(STATE_READY, Knight->State);
  SetKey(KEY_T, true);
  Tick();
  EXPECT_EQ(STATE_ATTACK, Knight->State);
}

TEST_F(KnightTest, StrikeShowsItsFrameAndWithdrawsTheBoxAfterTenTicks) {
  SetKey(KEY_T, true);
  Tick();
  ASSERT_EQ(STATE_ATTACK, Knight->State);
  EXPECT_EQ(Frame(DIR_S, 4), Shown());
  EXPECT_EQ(640, SpriteSlots[Knight->EffectSprite].X);
  EXPECT_EQ(640, SpriteSlots[Knight->EffectSprite].Y);
  // Direction keys do nothing while striking.
  SetKey(KEY_D, true);
  Tick(9);
  EXPECT_TRUE(BoxLive());
  EXPECT_EQ(9, Knight->Counter);
  Tick();
  EXPECT_FALSE(BoxLive());
  EXPECT_EQ(Frame(DIR_S, 4), Shown());
  Tick(14);
  EXPECT_EQ(STATE_ATTACK, Knight->State);
  EXPECT_EQ(640, Knight->Slot().X);
  Tick();
  EXPECT_EQ(STATE_READY, Knight->State);
  EXPECT_EQ(0, Knight->Counter);
  EXPECT_EQ(Frame(DIR_S, 0), Shown());
}

TEST_F(KnightTest, PressHeldAcrossAStrikeStartsNothing) {
  SetKey(KEY_T, true);
  Tick();
  SetKey(KEY_T, false);
  Tick(5);  // released while striking: the latch does not see it
  SetKey(KEY_T, true);
  Tick(20);
  ASSERT_EQ(STATE_READY, Knight->State);
  Tick(50);
  EXPECT_EQ(STATE_READY, Knight->State);
  // The same holds when walking: the release must be seen in a ready or walking tick.
  SetKey(KEY_D, true);
  Tick(5);
  EXPECT_EQ(STATE_WALK, Knight->State);
  SetKey(KEY_T, false);
  Tick();
  SetKey(KEY_T, true);
  Tick();
  EXPECT_EQ(STATE_ATTACK, Knight->State);
  EXPECT_EQ(Frame(DIR_E, 4), Shown());
}

TEST_F(KnightTest, TurnWalkAndStrikeInOneTick) {
  SetKey(KEY_A, true);
  SetKey(KEY_T, true);
  Tick();
  EXPECT_EQ(STATE_ATTACK, Knight->State);
  EXPECT_EQ(DIR_W, Knight->Facing);
  EXPECT_EQ(Frame(DIR_W, 4), Shown());
  EXPECT_EQ(576, SpriteSlots[Knight->EffectSprite].X);
  EXPECT_EQ(624, SpriteSlots[Knight->EffectSprite].Y);
  EXPECT_EQ(640, Knight->Slot().X);  // no step in the tick he turned
}

TEST_F(KnightTest, WalksAPixelATickAndStopsInTheFrameHeHad) {
  Knight->Counter = 33;  // a turn starts the walk cycle afresh
  SetKey(KEY_D, true);
  Tick();
  EXPECT_EQ(0, Knight->Counter);
  EXPECT_EQ(STATE_WALK, Knight->State);
  EXPECT_EQ(DIR_E, Knight->Facing);
  EXPECT_EQ(Frame(DIR_E, 0), Shown());
  EXPECT_EQ(640, Knight->Slot().X);
  Tick(25);
  EXPECT_EQ(665, Knight->Slot().X);
  EXPECT_EQ(640, Knight->Slot().Y);
  EXPECT_EQ(25, Knight->Counter);
  EXPECT_EQ(Frame(DIR_E, 2), Shown());
  // Turning while walking keeps the cycle going.
  SetKey(KEY_W, true);
  Tick();
  EXPECT_EQ(DIR_NE, Knight->Facing);
  EXPECT_EQ(666, Knight->Slot().X);
  EXPECT_EQ(639, Knight->Slot().Y);
  EXPECT_EQ(26, Knight->Counter);
  EXPECT_EQ(Frame(DIR_NE, 2), Shown());
  Tick(14);
  EXPECT_EQ(0, Knight->Counter);  // the cycle wraps at 40
  EXPECT_EQ(Frame(DIR_NE, 0), Shown());

  ReleaseAllKeys();
  Tick(3);
  Tick(7);  // back to ready; no step, no frame change
  SetKey(KEY_D, true);
  Tick(9);
  ReleaseAllKeys();
  const int32_t x = Knight->Slot().X;
  const std::string frame = Shown();
  Tick();
  EXPECT_EQ(STATE_READY, Knight->State);
  EXPECT_EQ(x, Knight->Slot().X);
  EXPECT_EQ(frame, Shown());
  Tick(30);
  EXPECT_EQ(frame, Shown());
  // Setting off the way he faces keeps the count and the frame.
  const int32_t counter = Knight->Counter;
  SetKey(KEY_D, true);
  Tick();
  EXPECT_EQ(STATE_WALK, Knight->State);
  EXPECT_EQ(counter, Knight->Counter);
  EXPECT_EQ(frame, Shown());
}

TEST_F(KnightTest, WalkingIntoAWallSlidesAlongIt) {
  // A wall along the row north of the knight's tile.
  for (int tx = 1; tx <= MAP_SIZE; ++tx) TileMap[tx][10] = TILE_WALL;
  SetKey(KEY_W, true);
  SetKey(KEY_D, true);
  Tick(31);
  EXPECT_EQ(STATE_WALK, Knight->State);
  EXPECT_EQ(670, Knight->Slot().X);
  EXPECT_EQ(640, Knight->Slot().Y);
  EXPECT_EQ(Frame(DIR_NE, 3), Shown());
}

TEST_F(KnightTest, BlowsDuringAStrikeAreParried) {
  SetKey(KEY_T, true);
  Tick();
  for (int i = 0; i < 3; ++i) {
    Tick(5);
    Knight->Hurt(1);
    EXPECT_EQ(Frame(DIR_S, 5), Shown());
  }
  EXPECT_EQ(10, Knight->Health);
  EXPECT_EQ(STATE_ATTACK, Knight->State);
  EXPECT_EQ(15, Knight->Counter);
  Tick(10);
  EXPECT_EQ(STATE_READY, Knight->State);
  EXPECT_EQ(Frame(DIR_S, 0), Shown());
}

TEST_F(KnightTest, HurtRecoversAfterTwentyTicksOrDies) {
  struct TCase {
    int32_t Health;
    int32_t After;
    std::string Frame;
  };
  for (const TCase& c : {TCase{2, STATE_READY, "7:2"}, TCase{1, STATE_DEAD, "7:7"}}) {
    Knight->Health = c.Health;
    Knight->State = STATE_READY;
    Knight->Hurt(1);
    EXPECT_EQ(STATE_HURT, Knight->State);
    EXPECT_EQ(Frame(DIR_S, 6), Shown());
    Knight->Hurt(1);  // ignored while hurt
    EXPECT_EQ(c.Health - 1, Knight->Health);
    SetKey(KEY_D, true);
    SetKey(KEY_T, true);
    Tick(19);
    EXPECT_EQ(STATE_HURT, Knight->State);
    EXPECT_EQ(640, Knight->Slot().X);
    Tick();
    EXPECT_EQ(c.After, Knight->State);
    EXPECT_EQ(c.Frame, Shown());
    ReleaseAllKeys();
  }
  // The dead knight neither moves, strikes nor takes blows.
  SetKey(KEY_A, true);
  Tick();
  SetKey(KEY_T, true);
  Tick(30);
  Knight->Hurt(5);
  EXPECT_EQ(STATE_DEAD, Knight->State);
  EXPECT_EQ(0, Knight->Health);
  EXPECT_EQ(640, Knight->Slot().X);
  EXPECT_EQ("7:7", Shown());
}

TEST_F(KnightTest, BlowsWhileWalkingHurt) {
  SetKey(KEY_S, true);
  Tick(3);
  ASSERT_EQ(STATE_WALK, Knight->State);
  Knight->Hurt(2);
  EXPECT_EQ(STATE_HURT, Knight->State);
  EXPECT_EQ(8, Knight->Health);
  EXPECT_EQ(0, Knight->Counter);
}
