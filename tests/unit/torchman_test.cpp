// Tests of the torch-bearer: following the knight, waiting while he fights, blocking by chance.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "hero_fixture.h"

namespace {

class TorchManTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    Place(20, 20, 10, 20);
  }

  // Puts the torch-bearer at (640, 1280) and the knight at the given offset from it.
  void Apart(int32_t dx, int32_t dy) {
    Torch->Slot().X = 640;
    Torch->Slot().Y = 1280;
    Knight->Slot().X = 640 + dx;
    Knight->Slot().Y = 1280 + dy;
  }
  RLE_SPRITE* Frame(Direction d, int column) const {
    return TorchManPictures->Frames[d][column].get();
  }
  int32_t Gap() const { return Knight->Slot().X - Torch->Slot().X; }
};

}  // namespace

TEST_F(TorchManTest, SetsOffPastSixtyFourOrOneHundredEightyPixels) {
  struct TCase {
    int32_t KnightState;
    int32_t Dx;
    bool Walks;
  };
  // A ready knight is followed from 65 pixels, a walking or dead one only from 180. The last case,
  // 100 pixels, would be far enough for a ready knight but not for a walking one.
  const TCase cases[] = {
      {STATE_READY, 64, false}, {STATE_READY, 65, true},  {STATE_WALK, 179, false},
      {STATE_WALK, 180, true},  {STATE_DEAD, 179, false}, {STATE_DEAD, 180, true},
      {STATE_WALK, 100, false},
  };
  for (const TCase& c : cases) {
    Apart(c.Dx, 0);
    Torch->State = STATE_READY;
    // North and 7 are values the update would not produce here by itself, so the checks below can
    // tell a turn or a reset from no change.
    Torch->Facing = DIR_N;
    Torch->Counter = 7;
    Knight->State = c.KnightState;
    Torch->Update();
    EXPECT_EQ(c.Walks ? STATE_WALK : STATE_READY, Torch->State) << c.KnightState << " " << c.Dx;
    EXPECT_EQ(640, Torch->Slot().X);  // the first step comes in the next tick
    // Standing or setting off, it faces the knight.
    EXPECT_EQ(DIR_E, Torch->Facing);
    EXPECT_EQ(Frame(DIR_E, 0), Torch->Slot().Picture);
    // Only the walking knight resets the count.
    const bool reset = c.Walks && c.KnightState != STATE_READY;
    EXPECT_EQ(reset ? 0 : 7, Torch->Counter);
  }
}

TEST_F(TorchManTest, WalksStraightAimsEveryFortyTicksAndStopsWithinSixtyFour) {
  Apart(300, 0);
  Tick();
  ASSERT_EQ(STATE_WALK, Torch->State);
  // The knight jumps far south; the torch-bearer keeps going east until its next aim.
  Knight->Slot().Y += 400;
  // The count goes up once per walking tick and wraps to 0 at the fortieth, which is when the
  // direction is chosen anew. The tick that set off did not count.
  Tick(39);
  EXPECT_EQ(DIR_E, Torch->Facing);
  EXPECT_EQ(39, Torch->Counter);
  EXPECT_EQ(Frame(DIR_E, 3), Torch->Slot().Picture);
  Tick();
  EXPECT_EQ(DIR_SE, Torch->Facing);
  EXPECT_EQ(0, Torch->Counter);
  EXPECT_EQ(Frame(DIR_SE, 0), Torch->Slot().Picture);
  EXPECT_EQ(STATE_WALK, Torch->State);

  // Standing knight straight ahead: it stops at the first tick within 64 pixels.
  Apart(200, 0);
  Torch->Facing = DIR_E;
  Torch->Counter = 0;
  int ticks = 0;
  while (Torch->State == STATE_WALK && ticks < 1000) {
    Tick();
    ++ticks;
  }
  // At one pixel a tick, 200 - 64 = 136 steps. The stop falls in the same tick as the last step,
  // and the new aims on the way change nothing because the knight is due east.
  EXPECT_EQ(136, ticks);
  EXPECT_EQ(64, Gap());
  EXPECT_EQ(STATE_READY, Torch->State);
  // Stopping at 64 and setting off only beyond 64 fit together, so it does not start again at the
  // gap where it stopped.
  Tick(50);
  EXPECT_EQ(64, Gap());
}

TEST_F(TorchManTest, WaitsUntilAHundredTicksAfterTheKnightLastFought) {
  Apart(100, 0);
  Torch->State = STATE_READY;
  Knight->Slot().X = 700;  // within 64: the torch-bearer stands
  SetKey(KEY_T, true);
  Tick();
  EXPECT_EQ(STATE_THINK, Torch->State);
  EXPECT_EQ(100, Torch->Counter);
  // The knight strikes in ticks 1 to 25 and stands ready from tick 26.
  Tick(23);
  EXPECT_EQ(100, Torch->Counter);
  int ready_at = 0;
  for (int t = 25; t <= 200 && ready_at == 0; ++t) {
    Tick();
    if (Torch->State != STATE_THINK) ready_at = t;
  }
  // Tick 25 is the last to renew the wait to 100; ticks 26 to 125 count it down to nothing.
  EXPECT_EQ(125, ready_at);
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(640, Torch->Slot().X);

  // A fight renews a shorter wait, such as the one after a block.
  Torch->State = STATE_THINK;
  Torch->Counter = 40;
  Knight->State = STATE_HURT;
  Torch->Update();
  EXPECT_EQ(100, Torch->Counter);
}

TEST_F(TorchManTest, WalkingTorchManNoticesAFightOnlyWhenItAims) {
  Apart(300, 0);
  Tick();
  Tick(10);
  ASSERT_EQ(STATE_WALK, Torch->State);
  Knight->State = STATE_HURT;
  Knight->Counter = -1000;  // keeps him hurt for the whole test
  // Together with the ten ticks before, this brings the count to 39, one short of the next aim,
  // with the fight still unnoticed.
  Tick(29);
  EXPECT_EQ(STATE_WALK, Torch->State);
  EXPECT_EQ(39, Torch->Counter);
  Tick();
  // The aim only stops the walk; the wait begins a tick later, when the standing torch-bearer
  // looks at the knight.
  EXPECT_EQ(STATE_READY, Torch->State);
  Tick();
  EXPECT_EQ(STATE_THINK, Torch->State);
  EXPECT_EQ(100, Torch->Counter);
}

TEST_F(TorchManTest, BlocksTwoBlowsInTenWhileWaiting) {
  for (int32_t r = 0; r < 10; ++r) {
    Torch->State = STATE_THINK;
    // 60 is neither the 40 a block leaves nor the 0 of a hurt, so both outcomes have to write the
    // counter.
    Torch->Counter = 60;
    Torch->Health = 10;
    Torch->Facing = DIR_W;
    TScriptedRandom script{r};
    Torch->Hurt(1);
    EXPECT_EQ(std::vector<int32_t>{10}, script.Asked);
    // Draws of 0 and 1 out of ten block: the wait is set to 40 and no health is lost.
    if (r <= 1) {
      EXPECT_EQ(STATE_THINK, Torch->State) << r;
      EXPECT_EQ(40, Torch->Counter);
      EXPECT_EQ(10, Torch->Health);
      EXPECT_EQ(Frame(DIR_W, 5), Torch->Slot().Picture);
    } else {
      EXPECT_EQ(STATE_HURT, Torch->State) << r;
      EXPECT_EQ(0, Torch->Counter);
      EXPECT_EQ(9, Torch->Health);
      EXPECT_EQ(Frame(DIR_W, 6), Torch->Slot().Picture);
    }
  }
}

TEST_F(TorchManTest, BlowsWhileStandingOrWalkingAlwaysHurtAndTheDeadIgnoreThem) {
  // Nothing is scripted because no draw is expected: the empty list at the end shows that blocking
  // is not even tried in these states.
  TScriptedRandom script;
  for (int32_t state : {STATE_READY, STATE_WALK}) {
    Torch->State = state;
    Torch->Health = 10;
    Torch->Hurt(1);
    EXPECT_EQ(STATE_HURT, Torch->State);
    EXPECT_EQ(9, Torch->Health);
  }
  Torch->State = STATE_DEAD;
  Torch->Hurt(1);
  EXPECT_EQ(STATE_DEAD, Torch->State);
  EXPECT_EQ(9, Torch->Health);
  EXPECT_TRUE(script.Asked.empty());
}

TEST_F(TorchManTest, ABlockEndsTheHurtStateWithoutTheDeathTest) {
  Apart(10, 0);
  Torch->Health = 1;
  Torch->Hurt(1);  // standing: hurt, down to 0
  ASSERT_EQ(STATE_HURT, Torch->State);
  Tick(5);
  // A hurt torch-bearer still tries to block. The 5 fails, and being hurt already it loses nothing
  // more; the 1 succeeds and moves it from the hurt state to waiting.
  TScriptedRandom script{5, 1};
  Torch->Hurt(1);  // hurt already: the damage is lost
  EXPECT_EQ(0, Torch->Health);
  EXPECT_EQ(STATE_HURT, Torch->State);
  Torch->Hurt(1);  // blocked
  EXPECT_EQ(STATE_THINK, Torch->State);
  EXPECT_EQ(40, Torch->Counter);
  EXPECT_TRUE(script.Draws.empty());
  // Health 0 does not kill here, because death is decided only when the hurt state runs out, and
  // the block cut that short.
  Tick(40);
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(0, Torch->Health);
  Tick(100);
  EXPECT_EQ(STATE_READY, Torch->State);
  // The next hurt state ends in death.
  Torch->Hurt(1);
  Tick(19);
  EXPECT_EQ(STATE_HURT, Torch->State);
  Tick();
  EXPECT_EQ(STATE_DEAD, Torch->State);
  EXPECT_EQ(-1, Torch->Health);
  EXPECT_EQ(Frame(Torch->Facing, 7), Torch->Slot().Picture);
}

TEST_F(TorchManTest, OneLongSwingCanCostMoreThanOnePoint) {
  Apart(10, 0);
  Torch->Hurt(1);  // hurt: 9
  // The hurt state shields it from further damage, but the blocked blow (0) swaps that state for
  // waiting, where the next blow (4) counts again: 10, 9, still 9, then 8.
  TScriptedRandom script{0, 4};
  Torch->Hurt(1);  // blocked during the hurt state: waiting
  Torch->Hurt(1);  // waiting and not blocked: hurt again
  EXPECT_EQ(STATE_HURT, Torch->State);
  EXPECT_EQ(8, Torch->Health);
}

TEST_F(TorchManTest, HurtStateEndsAfterTwentyTicks) {
  Apart(10, 0);
  Torch->Facing = DIR_N;
  Torch->Hurt(1);
  Tick(19);
  EXPECT_EQ(STATE_HURT, Torch->State);
  Tick();
  EXPECT_EQ(STATE_READY, Torch->State);
  // It still faces north although the knight is to the east: the tick that ends the hurt state
  // does not turn it.
  EXPECT_EQ(Frame(DIR_N, 2), Torch->Slot().Picture);
}

TEST_F(TorchManTest, FollowsTheDeadKnightsBody) {
  Knight->State = STATE_DEAD;
  Apart(400, 0);
  Tick();
  ASSERT_EQ(STATE_WALK, Torch->State);
  for (int i = 0; i < 1000 && Torch->State == STATE_WALK; ++i) Tick();
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(64, Gap());
  Knight->Slot().X += 115;  // 179 away: it stays
  Tick(50);
  EXPECT_EQ(179, Gap());
  Knight->Slot().X += 1;
  // The first tick at 180 pixels only sets off and the second takes one step. At 179 it keeps
  // walking, since once under way it stops only within 64.
  Tick(2);
  EXPECT_EQ(179, Gap());
  EXPECT_EQ(STATE_WALK, Torch->State);
}

TEST_F(TorchManTest, WithoutALeaderItDoesNothingAndAForeignLeaderFailsLoudly) {
  Torch->Leader = nullptr;
  Torch->State = STATE_WALK;
  // One more counted tick would wrap 39 to 0, so an unchanged 39 shows that the update left before
  // counting.
  Torch->Counter = 39;
  const TSpriteSlot before = Torch->Slot();
  Torch->Update();
  EXPECT_EQ(STATE_WALK, Torch->State);
  EXPECT_EQ(39, Torch->Counter);
  EXPECT_EQ(before.X, Torch->Slot().X);
  EXPECT_EQ(before.Y, Torch->Slot().Y);

  // A plain actor can be assigned as leader, but the update refuses one that is not a player with
  // an exception.
  TActor stranger(5);
  Torch->Leader = &stranger;
  EXPECT_THROW(Torch->Update(), std::runtime_error);
}
