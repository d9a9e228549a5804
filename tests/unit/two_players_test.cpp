// Two players: player 2 drives the torch-bearer, wards with the torch, joins in a game of one,
// and neither hero may take the knight out of the view.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "hero_fixture.h"
#include "level_harness.h"
#include "main/game.h"
#include "world/sprites.h"

namespace {

// Counts the starts of one sample while it lives.
class TSampleCounter {
 public:
  explicit TSampleCounter(const SAMPLE* sample) : Previous(StartSample) {
    Watched = sample;
    Count = 0;
    StartSample = [](const SAMPLE* s, int, int, int, int) {
      if (s == Watched) ++Count;
      return 0;
    };
  }
  ~TSampleCounter() { StartSample = Previous; }
  int Starts() const { return Count; }

 private:
  static const SAMPLE* Watched;
  static int Count;
  TSampleStart Previous;
};
const SAMPLE* TSampleCounter::Watched = nullptr;
int TSampleCounter::Count = 0;

class TwoPlayers : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    Place(10, 10, 20, 20);
    Torch->TakeControl();
  }
  void Put(TCharacterActor& hero, int32_t x, int32_t y) {
    hero.Slot().X = x;
    hero.Slot().Y = y;
  }
  // One step of `hero` walking `dir`, its command given straight, as the game loop hands it.
  void Walk(TPlayerActor& hero, Direction dir) {
    TPlayerCommand& command = &hero == Knight.get() ? Commands[0] : Commands[1];
    command = {dir, false};
    if (hero.State != STATE_DEAD && hero.State != STATE_HURT) {
      hero.State = STATE_WALK;
      hero.Facing = dir;
    }
    hero.Update();
    command = {};
  }
  void Ward(bool held) {
    Commands[1] = {DIR_NONE, held};
    Torch->Update();
  }

  TScriptedRandom NoDraws;  // player 2's torch-bearer draws nothing: a draw fails at once
};

// The torch-bearer at (2000, 2000) sees x 1712..2352 and y 1792..2272: the knight's footprint
// fits from x 1712 to 2288 and from y 1792 to 2208.
TEST_F(TwoPlayers, NoStepTakesTheKnightOutOfTheView) {
  struct TCase {
    const char* Name;
    int32_t TorchX, TorchY, KnightX, KnightY;
    bool KnightWalks;  // otherwise the torch-bearer does
    Direction Dir;
    int32_t KnightState, TorchState;
    int32_t EndX, EndY;  // of whoever walks
  };
  const int32_t R = STATE_READY, D = STATE_DEAD;
  const std::vector<TCase> cases = {
      {"knight at the east edge", 2000, 2000, 2288, 2000, true, DIR_E, R, R, 2288, 2000},
      {"knight at the west edge", 2000, 2000, 1712, 2000, true, DIR_W, R, R, 1712, 2000},
      {"knight at the north edge", 2000, 2000, 2000, 1792, true, DIR_N, R, R, 2000, 1792},
      {"knight at the south edge", 2000, 2000, 2000, 2208, true, DIR_S, R, R, 2000, 2208},
      {"knight slides along the edge", 2000, 2000, 2288, 2000, true, DIR_NE, R, R, 2288, 1999},
      {"knight reaches the edge", 2000, 2000, 2287, 2000, true, DIR_E, R, R, 2288, 2000},
      {"knight walks back in", 2000, 2000, 2288, 2000, true, DIR_W, R, R, 2287, 2000},
      {"torch-bearer walks away", 2000, 2000, 2288, 2000, false, DIR_W, R, R, 2000, 2000},
      {"torch-bearer walks away north", 2000, 2000, 2000, 2208, false, DIR_N, R, R, 2000, 2000},
      {"torch-bearer walks towards", 2000, 2000, 2288, 2000, false, DIR_E, R, R, 2001, 2000},
      {"map corner: knight at the edge", 128, 128, 576, 128, true, DIR_E, R, R, 576, 128},
      {"map corner: the view stays", 128, 128, 576, 128, false, DIR_W, R, R, 127, 128},
      {"dead torch-bearer still holds him", 2000, 2000, 2288, 2000, true, DIR_E, R, D, 2288, 2000},
      {"dead knight still holds him", 2000, 2000, 2288, 2000, false, DIR_W, D, R, 2000, 2000},
      {"knight outside comes back", 2000, 2000, 2400, 2000, true, DIR_W, R, R, 2399, 2000},
      {"knight outside goes no farther", 2000, 2000, 2400, 2000, true, DIR_E, R, R, 2400, 2000},
  };
  for (const TCase& c : cases) {
    Put(*Torch, c.TorchX, c.TorchY);
    Put(*Knight, c.KnightX, c.KnightY);
    Knight->State = c.KnightState;
    Torch->State = c.TorchState;
    TPlayerActor& walker = c.KnightWalks ? static_cast<TPlayerActor&>(*Knight) : *Torch;
    Walk(walker, c.Dir);
    EXPECT_EQ(c.EndX, walker.Slot().X) << c.Name;
    EXPECT_EQ(c.EndY, walker.Slot().Y) << c.Name;
  }
}

TEST_F(TwoPlayers, AHurtKnightDoesNotWalkAndOnePlayerLeavesTheViewFree) {
  Put(*Torch, 2000, 2000);
  Put(*Knight, 2288, 2000);
  Knight->State = STATE_HURT;
  Knight->Counter = 0;
  Walk(*Knight, DIR_W);
  EXPECT_EQ(2288, Knight->Slot().X);

  // While the game drives the torch-bearer, the knight walks where he likes.
  Torch->Driven = false;
  Knight->State = STATE_READY;
  Walk(*Knight, DIR_E);
  EXPECT_EQ(2289, Knight->Slot().X);
}

TEST_F(TwoPlayers, PlayerTwoWalksEightWaysInHisWalkFramesAndStandsInHisStandingFrame) {
  Put(*Torch, 2000, 2000);
  Put(*Knight, 2000, 2000);
  const int32_t steps[9][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                               {1, 0}, {1, 1},  {0, 1},   {-1, 1}};
  for (Direction d = DIR_W; d <= DIR_SW; ++d) {
    Torch->State = STATE_READY;
    const int32_t x = Torch->Slot().X, y = Torch->Slot().Y;
    Commands[1] = {d, false};
    for (int tick = 1; tick <= 12; ++tick) {
      Torch->Update();
      EXPECT_EQ(d, Torch->Facing);
      EXPECT_EQ(Cell(d, tick / 10), Shown(*Torch)) << d << " tick " << tick;
    }
    EXPECT_EQ(x + 12 * steps[d][0], Torch->Slot().X) << d;
    EXPECT_EQ(y + 12 * steps[d][1], Torch->Slot().Y) << d;
    Commands[1] = {};
    Torch->Update();
    EXPECT_EQ(STATE_READY, Torch->State);
    EXPECT_EQ(Cell(d, 0), Shown(*Torch));
    Put(*Knight, Torch->Slot().X, Torch->Slot().Y);
  }
}

TEST_F(TwoPlayers, TheRaisedTorchWardsEveryBlowFromItsTickToTheTickItIsLetGo) {
  TSampleCounter parries(PlayerSounds.Parry);
  Put(*Torch, 2000, 2000);
  Put(*Knight, 2100, 2000);
  Commands[1] = {DIR_E, true};
  Torch->Update();
  // The blow in the tick of the press is warded already; he stands meanwhile.
  EXPECT_EQ(STATE_BLOCK, Torch->State);
  EXPECT_EQ(Cell(DIR_S, PICTURE_BLOCK), Shown(*Torch));
  for (int tick = 0; tick < 9; ++tick) {
    Torch->Hurt(1);
    Ward(true);
  }
  EXPECT_EQ(10, Torch->Health);
  EXPECT_EQ(2000, Torch->Slot().X);
  EXPECT_GE(parries.Starts(), 1);
  // Let go in the middle of the blow: its next tick hurts.
  const int heardBefore = parries.Starts();
  Ward(false);
  EXPECT_EQ(STATE_READY, Torch->State);
  Torch->Hurt(1);
  EXPECT_EQ(STATE_HURT, Torch->State);
  EXPECT_EQ(9, Torch->Health);
  EXPECT_EQ(heardBefore, parries.Starts());
}

TEST_F(TwoPlayers, HurtHeRecoversBeforeHeWardsAndDeadHeDoesNothing) {
  TSampleCounter parries(PlayerSounds.Parry);
  Torch->Hurt(3);
  ASSERT_EQ(STATE_HURT, Torch->State);
  // Holding the button while hurt raises nothing: later ticks of the blow neither hurt nor
  // are warded.
  for (int tick = 1; tick < 20; ++tick) {
    Ward(true);
    EXPECT_EQ(STATE_HURT, Torch->State) << tick;
    Torch->Hurt(1);
  }
  EXPECT_EQ(7, Torch->Health);
  EXPECT_EQ(0, parries.Starts());
  // In the hurt state's last step he is up, and with the button held the torch is too: the
  // monsters, who move after him, find him warded.
  Ward(true);
  EXPECT_EQ(STATE_BLOCK, Torch->State);
  Torch->Hurt(1);
  EXPECT_EQ(7, Torch->Health);
  EXPECT_EQ(1, parries.Starts());

  // Let go while hurt, he is up and open when the hurt state ends.
  Ward(false);
  Torch->Hurt(1);
  for (int tick = 0; tick < 20; ++tick) Ward(false);
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(6, Torch->Health);
  Torch->Health = 1;
  Torch->Hurt(1);
  for (int tick = 0; tick < 20; ++tick) Ward(false);
  ASSERT_EQ(STATE_DEAD, Torch->State);
  const int32_t x = Torch->Slot().X;
  for (int tick = 0; tick < 5; ++tick) {
    Commands[1] = {DIR_E, tick % 2 == 0};
    Torch->Update();
    Torch->Hurt(1);
  }
  EXPECT_EQ(STATE_DEAD, Torch->State);
  EXPECT_EQ(x, Torch->Slot().X);
  EXPECT_EQ(Cell(DIR_S, PICTURE_DEAD), Shown(*Torch));
  EXPECT_EQ(1, parries.Starts());
}

// Joining in the middle of a follow walk: he stops where he is, in his standing frame, and
// from then on only player 2 moves him.
class Joining : public HeroFixture {};

TEST_F(Joining, StopsAFollowWalkWhereItIs) {
  Place(10, 10, 20, 10);
  Knight->State = STATE_WALK;
  Tick(5);
  ASSERT_EQ(STATE_WALK, Torch->State);
  const int32_t x = Torch->Slot().X, y = Torch->Slot().Y;
  Torch->TakeControl();
  EXPECT_EQ(STATE_READY, Torch->State);
  EXPECT_EQ(Cell(Torch->Facing, PICTURE_STAND), Shown(*Torch));
  TScriptedRandom noDraws;
  Tick(50);
  EXPECT_EQ(x, Torch->Slot().X);
  EXPECT_EQ(y, Torch->Slot().Y);
  SetKey(KEY_DOWN, true);
  Tick(3);
  EXPECT_EQ(y + 3, Torch->Slot().Y);
}

// Whole games through the game loop: joining, the line it shows, and the walk shared with the
// follow logic.
class TwoPlayerGame : public ::testing::Test {
 protected:
  struct THeroKeys {
    int Steps;
    std::vector<int> Knight, Torch;  // TLevelHarness key indices
  };
  // Plays `script` once through; returns every character's final state and one more draw,
  // which matches only if the generator has been asked as often.
  static std::string Play(TLevelHarness& harness, int players, const std::vector<THeroKeys>& script,
                          std::vector<Direction>* torchSteps = nullptr,
                          const std::vector<Direction>* player2 = nullptr) {
    std::ostringstream out;
    out << harness.Start(31337, players);
    size_t step = 0;
    for (const THeroKeys& part : script) {
      for (int i = 0; i < part.Steps; ++i, ++step) {
        ReleaseAllKeys();
        for (int k : part.Knight) SetKey(TLevelHarness::Keys[k], true);
        for (int k : part.Torch) SetKey(TLevelHarness::SecondKeys[k], true);
        if (player2 && step < player2->size()) {
          const Direction d = (*player2)[step];
          const bool up = d == DIR_NW || d == DIR_N || d == DIR_NE;
          const bool down = d == DIR_SW || d == DIR_S || d == DIR_SE;
          const bool left = d == DIR_W || d == DIR_NW || d == DIR_SW;
          const bool right = d == DIR_E || d == DIR_NE || d == DIR_SE;
          SetKey(KEY_UP, up);
          SetKey(KEY_DOWN, down);
          SetKey(KEY_LEFT, left);
          SetKey(KEY_RIGHT, right);
        }
        const TCharacterActor& torch = *TLevelHarness::Characters()[1];
        const int32_t x = torch.Slot().X, y = torch.Slot().Y;
        TLevelHarness::Tick();
        if (torchSteps) {
          const int32_t dx = torch.Slot().X - x, dy = torch.Slot().Y - y;
          const Direction moved = dx < 0   ? (dy < 0   ? DIR_NW
                                              : dy > 0 ? DIR_SW
                                                       : DIR_W)
                                  : dx > 0 ? (dy < 0   ? DIR_NE
                                              : dy > 0 ? DIR_SE
                                                       : DIR_E)
                                  : dy < 0 ? DIR_N
                                  : dy > 0 ? DIR_S
                                           : DIR_NONE;
          torchSteps->push_back(moved);
        }
      }
    }
    for (const TCharacterActor* c : TLevelHarness::Characters()) {
      out << c->Slot().X << ',' << c->Slot().Y << " s" << c->State << " h" << c->Health << '\n';
    }
    out << "next draw " << Random(1000000007) << '\n';
    return out.str();
  }

  TFakeData Data;
  TLevelHarness Harness;
};

TEST_F(TwoPlayerGame, PlayerTwosAttackButtonJoinsAndTheLineShowsForTwoSeconds) {
  Harness.Start(31337, 1);
  ASSERT_FALSE(SecondPlayerPlays());
  TLevelHarness::Tick();
  EXPECT_FALSE(SecondPlayerPlays());
  SetKey(KEY_7_PAD, true);
  TLevelHarness::Tick();
  EXPECT_TRUE(SecondPlayerPlays());
  EXPECT_EQ(JOIN_MESSAGE_STEPS, JoinMessageSteps);
  SetKey(KEY_7_PAD, false);
  for (int i = 0; i < JOIN_MESSAGE_STEPS - 1; ++i) TLevelHarness::Tick();
  EXPECT_EQ(1, JoinMessageSteps);
  TLevelHarness::Tick();
  EXPECT_EQ(0, JoinMessageSteps);
  EXPECT_TRUE(SecondPlayerPlays());  // he stays to the game's end

  // The next game starts as the setting says.
  Harness.Start(31337, 1);
  EXPECT_FALSE(SecondPlayerPlays());
  Harness.Start(31337, 2);
  EXPECT_TRUE(SecondPlayerPlays());
  EXPECT_EQ(0, JoinMessageSteps);
}

// The key repeat of the X server makes a held key read up for a step now and then: the torch
// stays up through that, and comes down once the key has been up for 50 ms.
TEST_F(TwoPlayerGame, TheTorchStaysUpThroughAKeyRepeatsMomentUp) {
  Harness.Start(31337, 2);
  const TCharacterActor& torch = *TLevelHarness::Characters()[1];
  SetKey(KEY_7_PAD, true);
  TLevelHarness::Tick();
  ASSERT_EQ(STATE_BLOCK, torch.State);
  SetKey(KEY_7_PAD, false);
  TLevelHarness::Tick();
  EXPECT_EQ(STATE_BLOCK, torch.State);
  SetKey(KEY_7_PAD, true);
  TLevelHarness::Tick();
  EXPECT_EQ(STATE_BLOCK, torch.State);
  SetKey(KEY_7_PAD, false);
  for (int step = 1; step < TKeyPress::RELEASE_STEPS; ++step) {
    TLevelHarness::Tick();
    EXPECT_EQ(STATE_BLOCK, torch.State) << step;
  }
  TLevelHarness::Tick();
  EXPECT_EQ(STATE_READY, torch.State);
}

// Player 2 walking the torch-bearer step for step where the follow logic walked him plays the
// same game: the same draws and the same final states of everyone. So the walking the two
// share is one, and player 2's torch-bearer draws nothing the follow logic would not.
TEST_F(TwoPlayerGame, PlayerTwoRetracingTheFollowWalkPlaysTheSameGame) {
  const std::vector<THeroKeys> script = {
      {50, {3}, {}},    {40, {2}, {}}, {30, {}, {}},  {60, {1, 0}, {}}, {80, {}, {}},
      {45, {3, 2}, {}}, {120, {}, {}}, {70, {0}, {}}, {100, {}, {}},
  };
  std::vector<Direction> followed;
  const std::string onePlayer = Play(Harness, 1, script, &followed);
  // The follow walk is the comparison: it must have walked, and nobody been hurt.
  ASSERT_NE(std::count(followed.begin(), followed.end(), DIR_NONE),
            static_cast<long>(followed.size()));
  ASSERT_EQ(std::string::npos, onePlayer.find(" s0 ")) << onePlayer;
  const std::string twoPlayers = Play(Harness, 2, script, nullptr, &followed);
  EXPECT_EQ(onePlayer, twoPlayers);
}

}  // namespace
