// Every sound the characters make: which sample of which set, where on screen, how it starts,
// and which starts are held back because the character's own copy still plays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "actors/usrInput.h"
#include "main/game.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

// Samples by their place in sound.dat: heroes, skeletons, zombies, each Swing, Parry, Alert, Pain;
// then the torch-bearer's own pain.
enum TSoundName {
  HERO_SWING,
  HERO_PARRY,
  HERO_ALERT,
  HERO_PAIN,
  SKELETON_SWING,
  SKELETON_PARRY,
  SKELETON_ALERT,
  SKELETON_PAIN,
  ZOMBIE_SWING,
  ZOMBIE_PARRY,
  ZOMBIE_ALERT,
  ZOMBIE_PAIN,
  TORCH_PAIN,
  UNKNOWN_SAMPLE
};

const char* const SoundNames[] = {"hero swing",          "hero parry",
                                  "hero alert",          "hero pain",
                                  "skeleton swing",      "skeleton parry",
                                  "skeleton alert",      "skeleton pain",
                                  "zombie swing",        "zombie parry",
                                  "zombie alert",        "zombie pain",
                                  "torch-bearer's pain", "a sample not in sound.dat"};

struct THeard {
  int Sound;
  int Pan;
  bool operator==(const THeard& o) const { return Sound == o.Sound && Pan == o.Pan; }
};

std::ostream& operator<<(std::ostream& out, const THeard& h) {
  return out << SoundNames[h.Sound] << " at pan " << h.Pan;
}

struct TSampleStartRecord {
  const SAMPLE* Sample;
  int Volume, Pan, Pitch, Loop;
  int Tick;
};

std::vector<TSampleStartRecord> Recorded;
// The tick the scene is in, written down with every start.
int CurrentTick = 0;
// What the recorder answers: a voice (0 and up), or -1 as play_sample does when it finds none.
int VoiceAnswer = 0;

int RecordStart(const SAMPLE* sample, int volume, int pan, int pitch, int loop) {
  Recorded.push_back({sample, volume, pan, pitch, loop, CurrentTick});
  return VoiceAnswer;
}

// Listens in on PlaySampleAt for as long as it lives.
class TSoundRecorder {
 public:
  TSoundRecorder() : Previous(StartSample) {
    Recorded.clear();
    CurrentTick = 0;
    VoiceAnswer = 0;
    StartSample = RecordStart;
  }
  ~TSoundRecorder() {
    StartSample = Previous;
    VoiceAnswer = 0;
  }
  TSoundRecorder(const TSoundRecorder&) = delete;
  TSoundRecorder& operator=(const TSoundRecorder&) = delete;

 private:
  TSampleStart Previous;
};

// The camera's left edge in every scene; a character at ListenerX + 160 is heard at pan 64.
constexpr int32_t VIEW_LEFT = 1000;

// The scenes' samples last 0.3 s (30 ticks), about as long as the game's parries and pains: far
// longer than one blow overlaps anyone.
constexpr int SCENE_SAMPLE_LENGTH = 22050 * 3 / 10;

// A fresh game on open floor: both heroes, the monsters a case asks for, scripted draws and the
// knight's keys. Ticks run the game's own update passes, heroes before monsters.
class TSoundScene {
 public:
  TSoundScene() {
    std::memset(TileMap, 0, sizeof TileMap);  // tile 0 is floor
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    ReleaseAllKeys();
    ClearSprites();
    NewGameLists();
    ClearSprites();
    Knight().PlaceAt(1, 1);
    Torch().PlaceAt(1, 1);
    // Out of every monster's sight unless a case brings him in.
    Put(Knight(), 1160, 1000);
    Put(Torch(), 1800, 1000);
    ListenerX = VIEW_LEFT;
  }
  ~TSoundScene() {
    EnemyList.reset();
    PlayerList.reset();
    ReleaseAllKeys();
  }

  TKnight& Knight() { return static_cast<TKnight&>(*PlayerList->At(0)); }
  TTorchMan& Torch() { return static_cast<TTorchMan&>(*PlayerList->At(1)); }

  TEnemy& Spawn(int kind, int32_t x, int32_t y, Direction facing) {
    Draws.Push(facing - 1);
    auto monster = std::make_unique<TEnemy>(kind, AllocateSprite(), x / 64, y / 64);
    TEnemy& ref = *monster;
    Put(ref, x, y);
    EnemyList->Append(std::move(monster));
    return ref;
  }

  static void Put(TCharacterActor& c, int32_t x, int32_t y) {
    c.Slot().X = x;
    c.Slot().Y = y;
  }

  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      ++CurrentTick;
      PlayerCommands[0] = ReadCommand(PlayerInput);
      UpdatePass(*PlayerList);
      UpdatePass(*EnemyList);
    }
  }

  TFakeData Data{16, SCENE_SAMPLE_LENGTH};
  TScriptedRandom Draws;
};

struct TSoundCase {
  const char* Name;
  void (*Play)(TSoundScene&);
  std::vector<THeard> Heard;
};

std::ostream& operator<<(std::ostream& out, const TSoundCase& c) { return out << c.Name; }

// Pans of the places the scenes use, with the view's left edge at 1000.
constexpr int AT_KNIGHT = 64;        // x 1160
constexpr int AT_MONSTER = 89;       // x 1224, a tile east of the knight
constexpr int AT_FAR_MONSTER = 128;  // x 1320
constexpr int AT_TORCH = 192;        // x 1480
constexpr int AT_BY_TORCH = 217;     // x 1544, a tile east of the torch-bearer

// A monster a tile east of the knight, already swinging at him.
void MonsterSwingsAtKnight(TSoundScene& s, int kind) {
  TEnemy& monster = s.Spawn(kind, 1224, 1000, DIR_W);
  monster.Attack();
}

// The knight striking east into a monster that stands watch a tile away; `block` is the
// monster's 1-in-5 draw.
void KnightStrikesIdleMonster(TSoundScene& s, int kind, int32_t block) {
  s.Spawn(kind, 1224, 1000, DIR_W);
  s.Knight().Facing = DIR_E;
  SetKey(KEY_T, true);
  s.Draws.Push(block);
  s.Tick(12);  // the knight's box lives 10 ticks, the monster blocks or hurts for longer
}

const TSoundCase SoundCases[] = {
    {"KnightStrikes",
     [](TSoundScene& s) {
       SetKey(KEY_T, true);
       s.Tick(30);  // held: one strike only
     },
     {{HERO_SWING, AT_KNIGHT}}},
    {"ZombieStrikes",
     [](TSoundScene& s) {
       TEnemy& zombie = s.Spawn(MONSTER_ZOMBIE, 1224, 1000, DIR_W);
       zombie.State = STATE_THINK;
       zombie.Counter = 39;
       s.Draws.Push({50, 9});  // no veto on the knight, then strike
       s.Tick(1);
     },
     {{ZOMBIE_SWING, AT_MONSTER}}},
    {"SkeletonStrikes",
     [](TSoundScene& s) {
       TEnemy& skeleton = s.Spawn(MONSTER_SKELETON, 1224, 1000, DIR_W);
       skeleton.State = STATE_THINK;
       s.Draws.Push({50, 9});
       s.Tick(1);
     },
     {{SKELETON_SWING, AT_MONSTER}}},
    {"ZombieSpotsTheKnight",
     [](TSoundScene& s) {
       s.Spawn(MONSTER_ZOMBIE, 1320, 1000, DIR_W);
       s.Draws.Push(50);
       s.Tick(1);
     },
     {{ZOMBIE_ALERT, AT_FAR_MONSTER}}},
    {"SkeletonSpotsTheKnight",
     [](TSoundScene& s) {
       s.Spawn(MONSTER_SKELETON, 1320, 1000, DIR_W);
       s.Draws.Push(50);
       s.Tick(1);
     },
     {{SKELETON_ALERT, AT_FAR_MONSTER}}},
    // A blow reaches the striking knight on every tick it overlaps him, 11..19 for a zombie, and
    // he parries it on each; the parry is heard once, the other eight starts are held back
    // while the first copy plays.
    {"KnightParriesEveryZombieBlowHeardOnce",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight(s, MONSTER_ZOMBIE);
       SetKey(KEY_T, true);
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_MONSTER}, {HERO_SWING, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}}},
    // A skeleton's blows land on 6..19: fourteen parries, thirteen of them silent.
    {"KnightParriesEverySkeletonBlowHeardOnce",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight(s, MONSTER_SKELETON);
       SetKey(KEY_T, true);
       s.Tick(30);
     },
     {{SKELETON_SWING, AT_MONSTER}, {HERO_SWING, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}}},
    {"ZombieParriesTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster(s, MONSTER_ZOMBIE, 1); },
     {{HERO_SWING, AT_KNIGHT}, {ZOMBIE_PARRY, AT_MONSTER}}},
    {"SkeletonParriesTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster(s, MONSTER_SKELETON, 1); },
     {{HERO_SWING, AT_KNIGHT}, {SKELETON_PARRY, AT_MONSTER}}},
    // One blow caught by two zombies side by side: each parries, and each is heard.
    {"TwoZombiesParryOneBlowBothHeard",
     [](TSoundScene& s) {
       s.Spawn(MONSTER_ZOMBIE, 1224, 1000, DIR_W);
       s.Spawn(MONSTER_ZOMBIE, 1224, 1040, DIR_W);
       s.Knight().Facing = DIR_E;
       SetKey(KEY_T, true);
       s.Draws.Push({1, 1});
       s.Tick(12);
     },
     {{HERO_SWING, AT_KNIGHT}, {ZOMBIE_PARRY, AT_MONSTER}, {ZOMBIE_PARRY, AT_MONSTER}}},
    {"ZombieIsHurtByTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster(s, MONSTER_ZOMBIE, 0); },
     {{HERO_SWING, AT_KNIGHT}, {ZOMBIE_PAIN, AT_MONSTER}}},
    {"SkeletonIsHurtByTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster(s, MONSTER_SKELETON, 3); },
     {{HERO_SWING, AT_KNIGHT}, {SKELETON_PAIN, AT_MONSTER}}},
    // Standing, he takes the first blow; the rest of the swing falls on his hurt state.
    {"StandingKnightIsHurtOnceByAZombie",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight(s, MONSTER_ZOMBIE);
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_MONSTER}, {HERO_PAIN, AT_KNIGHT}}},
    // Waiting, the torch-bearer blocks two blows (draws 0 and 1), the third hurts him and the
    // rest find him hurt. The second block is silent, the first parry still playing; his pain,
    // his own, is another sample and is heard at once.
    {"WaitingTorchBearerBlocksThenIsHurt",
     [](TSoundScene& s) {
       TTorchMan& torch = s.Torch();
       TSoundScene::Put(torch, 1480, 1000);
       torch.State = STATE_THINK;
       torch.Counter = 100;
       TEnemy& zombie = s.Spawn(MONSTER_ZOMBIE, 1544, 1000, DIR_W);
       zombie.Attack();
       s.Draws.Push({0, 1, 5, 9, 9, 9, 9, 9, 9});
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_BY_TORCH}, {HERO_PARRY, AT_TORCH}, {TORCH_PAIN, AT_TORCH}}},
    // Hurt first, he blocks the next tick of the same blow (draw 0): the block is the game's,
    // but the clang right after his own cry is not heard, nor the pain of the blow after it,
    // his first still playing.
    {"TorchBearerHurtThenBlockingIsNotHeardToClang",
     [](TSoundScene& s) {
       TSoundScene::Put(s.Torch(), 1480, 1000);
       TSoundScene::Put(s.Knight(), 1450, 1050);
       TEnemy& zombie = s.Spawn(MONSTER_ZOMBIE, 1544, 1000, DIR_W);
       zombie.Attack();
       s.Draws.Push({0, 5, 9, 9, 9, 9, 9, 9});
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_BY_TORCH}, {TORCH_PAIN, AT_TORCH}}},
    // Both heroes in one zombie's blow: each cries out with his own voice.
    {"OneBlowHurtingBothHeroesSoundsTwoVoices",
     [](TSoundScene& s) {
       TSoundScene::Put(s.Torch(), 1160, 1000);
       TEnemy& zombie = s.Spawn(MONSTER_ZOMBIE, 1224, 1000, DIR_W);
       zombie.Attack();
       for (int i = 0; i < 8; ++i) s.Draws.Push(9);  // his later blows on his hurt state
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_MONSTER}, {HERO_PAIN, AT_KNIGHT}, {TORCH_PAIN, AT_KNIGHT}}},
    // The knight stands close by (pan 180) but out of the blow.
    {"StandingTorchBearerIsHurtByASkeleton",
     [](TSoundScene& s) {
       TSoundScene::Put(s.Torch(), 1480, 1000);
       TSoundScene::Put(s.Knight(), 1450, 1050);
       TEnemy& skeleton = s.Spawn(MONSTER_SKELETON, 1544, 1000, DIR_W);
       skeleton.Attack();
       for (int i = 0; i < 13; ++i) s.Draws.Push(9);  // blows on his hurt state: not blocked
       s.Tick(30);
     },
     {{SKELETON_SWING, AT_BY_TORCH}, {TORCH_PAIN, AT_TORCH}}},
    // Once a copy has played out, the same character's next one is heard: a skeleton swinging
    // at the standing knight twice, 40 ticks apart, each swing hurting him once.
    {"SkeletonHurtsTheKnightTwiceAllHeard",
     [](TSoundScene& s) {
       TEnemy& skeleton = s.Spawn(MONSTER_SKELETON, 1224, 1000, DIR_W);
       skeleton.Attack();
       s.Draws.Push({50, 9});  // thinking after the first swing: no veto, strike
       s.Tick(60);
     },
     {{SKELETON_SWING, AT_MONSTER},
      {HERO_PAIN, AT_KNIGHT},
      {SKELETON_SWING, AT_MONSTER},
      {HERO_PAIN, AT_KNIGHT}}},
    // The same for the torch-bearer, the knight close by (pan 180) but out of the blows.
    {"TorchBearerHurtByTwoSwingsHeardTwice",
     [](TSoundScene& s) {
       TSoundScene::Put(s.Torch(), 1480, 1000);
       TSoundScene::Put(s.Knight(), 1450, 1050);
       TEnemy& skeleton = s.Spawn(MONSTER_SKELETON, 1544, 1000, DIR_W);
       skeleton.Attack();
       for (int i = 0; i < 13; ++i) s.Draws.Push(9);  // blows on his hurt state: not blocked
       s.Draws.Push({50, 50, 9});                     // no veto on either hero, strike
       for (int i = 0; i < 13; ++i) s.Draws.Push(9);
       s.Tick(70);
     },
     {{SKELETON_SWING, AT_BY_TORCH},
      {TORCH_PAIN, AT_TORCH},
      {SKELETON_SWING, AT_BY_TORCH},
      {TORCH_PAIN, AT_TORCH}}},
};

class SoundEvents : public ::testing::TestWithParam<TSoundCase> {};

int SoundOf(const TFakeData& data, const SAMPLE* sample) {
  for (int i = 0; i < static_cast<int>(data.Samples.size()); ++i) {
    if (data.Samples[i] == sample) return i;
  }
  return UNKNOWN_SAMPLE;
}

TEST_P(SoundEvents, RightSampleSetAndPan) {
  TSoundScene scene;
  std::vector<THeard> heard;
  {
    TSoundRecorder recorder;
    GetParam().Play(scene);
    for (const TSampleStartRecord& r : Recorded) {
      heard.push_back({SoundOf(scene.Data, r.Sample), r.Pan});
      // Half volume, the sample's own pitch, once.
      EXPECT_EQ(127, r.Volume);
      EXPECT_EQ(1000, r.Pitch);
      EXPECT_EQ(0, r.Loop);
    }
  }
  EXPECT_EQ(GetParam().Heard, heard);
  // The scene went as written: every draw scripted, and all of them used.
  EXPECT_FALSE(scene.Draws.Exhausted);
  EXPECT_FALSE(scene.Draws.OutOfRange);
  EXPECT_TRUE(scene.Draws.Draws.empty());
}

INSTANTIATE_TEST_SUITE_P(Events, SoundEvents, ::testing::ValuesIn(SoundCases),
                         [](const ::testing::TestParamInfo<TSoundCase>& info) {
                           return std::string(info.param.Name);
                         });

struct TSampleDeleter {
  void operator()(SAMPLE* sample) const { destroy_sample(sample); }
};
using OwnedSample = std::unique_ptr<SAMPLE, TSampleDeleter>;

// The restart rule alone: two characters at different places start samples of chosen lengths on
// chosen ticks; on every tick each first counts the tick off, as every Update does.
struct TStart {
  int Tick;
  int Who;     // 0 or 1
  int Sample;  // into the case's Lengths; -1 for no sample
  bool operator==(const TStart& o) const {
    return Tick == o.Tick && Who == o.Who && Sample == o.Sample;
  }
};

std::ostream& operator<<(std::ostream& out, const TStart& s) {
  return out << "tick " << s.Tick << " character " << s.Who << " sample " << s.Sample;
}

struct TRestartCase {
  const char* Name;
  std::vector<int> Lengths;  // at 22050 Hz: 2205 values are 10 ticks
  std::vector<TStart> Starts;
  std::vector<TStart> Started;  // what reached the mixer
  int NoVoiceBefore = 0;        // starts before this tick find no voice, as without a sound card
};

std::ostream& operator<<(std::ostream& out, const TRestartCase& c) { return out << c.Name; }

const TRestartCase RestartCases[] = {
    {"StillPlayingIsNotStartedAgain", {2205}, {{0, 0, 0}, {1, 0, 0}, {9, 0, 0}}, {{0, 0, 0}}},
    {"OverAtItsLastTickStartsAgain",
     {2205},
     {{0, 0, 0}, {10, 0, 0}, {19, 0, 0}, {20, 0, 0}},
     {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
    {"APartTickCountsWhole", {2206}, {{0, 0, 0}, {10, 0, 0}, {11, 0, 0}}, {{0, 0, 0}, {11, 0, 0}}},
    {"OneTickLongHoldsOnlyItsOwnTick",
     {100},
     {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
     {{0, 0, 0}, {1, 0, 0}}},
    {"AnotherSampleOfTheSameCharacterPlays",
     {2205, 2205},
     {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}},
     {{0, 0, 0}, {1, 0, 1}}},
    {"AnotherCharacterPlaysTheSameSample",
     {2205},
     {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {11, 1, 0}},
     {{0, 0, 0}, {1, 1, 0}, {11, 1, 0}}},
    {"AllFourOfASetHoldEachOtherBackSeparately",
     {2205, 4410, 2205, 2205},
     {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 0}, {10, 0, 0}, {19, 0, 1}, {21, 0, 1}},
     {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {10, 0, 0}, {21, 0, 1}}},
    {"AStartThatFoundNoVoiceHoldsNothingBack",
     {2205},
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
     {{0, 0, 0}, {1, 0, 0}},
     1},
    {"NoSampleStartsNothingAndHoldsNothingBack",
     {2205},
     {{0, 0, -1}, {0, 0, 0}, {1, 0, -1}},
     {{0, 0, 0}}},
};

class SoundRestart : public ::testing::TestWithParam<TRestartCase> {};

// A character's own copy of a sample, still playing, holds back only its own restart of it.
TEST_P(SoundRestart, OnlyOwnCopyHoldsBack) {
  EnsureHeadlessAllegro();
  ClearSprites();
  const TRestartCase& c = GetParam();
  std::vector<OwnedSample> samples;
  for (int length : c.Lengths) {
    samples.emplace_back(create_sample(8, 0, 22050, length));
    ASSERT_NE(nullptr, samples.back());
  }
  TSampleSet none{};
  TCharacterActor first(nullptr, none, AllocateSprite());
  TCharacterActor second(nullptr, none, AllocateSprite());
  TCharacterActor* who[] = {&first, &second};
  first.Slot().X = 100;
  second.Slot().X = 500;
  first.Slot().Y = second.Slot().Y = 100;
  ListenerX = 0;
  std::vector<TStart> started;
  {
    TSoundRecorder recorder;
    size_t next = 0;
    for (int tick = 0; next < c.Starts.size(); ++tick) {
      CurrentTick = tick;
      VoiceAnswer = tick < c.NoVoiceBefore ? -1 : 0;
      for (TCharacterActor* character : who) character->CountSoundTick();
      for (; next < c.Starts.size() && c.Starts[next].Tick == tick; ++next) {
        const TStart& s = c.Starts[next];
        who[s.Who]->PlaySound(s.Sample < 0 ? nullptr : samples[s.Sample].get());
      }
    }
    for (const TSampleStartRecord& r : Recorded) {
      int sample = -1;
      for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].get() == r.Sample) sample = static_cast<int>(i);
      }
      started.push_back({r.Tick, r.Pan == SamplePan(first.Sprite) ? 0 : 1, sample});
    }
  }
  EXPECT_EQ(c.Started, started);
}

INSTANTIATE_TEST_SUITE_P(Rule, SoundRestart, ::testing::ValuesIn(RestartCases),
                         [](const ::testing::TestParamInfo<TRestartCase>& info) {
                           return std::string(info.param.Name);
                         });

// A sample's length in ticks, as the restart rule counts it.
TEST(SampleTicks, CountsEveryBegunTickAtTheSamplesOwnRate) {
  EnsureHeadlessAllegro();
  struct TCase {
    int Bits, Freq, Length, Ticks;
  };
  const TCase cases[] = {
      {16, 22050, 7056, 32},   // 0.32 s
      {16, 22050, 220, 1},     // under a tick
      {16, 22050, 221, 2},     // just over one
      {8, 44100, 44100, 100},  // a second at another rate
      {8, 11025, 1, 1},
  };
  for (const TCase& c : cases) {
    OwnedSample s(create_sample(c.Bits, 0, c.Freq, c.Length));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(c.Ticks, SampleTicks(s.get())) << c.Length << " values at " << c.Freq << " Hz";
  }
  EXPECT_EQ(0, SampleTicks(nullptr));
  OwnedSample broken(create_sample(8, 0, 22050, 10));
  broken->freq = 0;
  EXPECT_EQ(0, SampleTicks(broken.get())) << "a sample without a rate holds nothing back";
}

// The knight's swing heard from wherever he stands in (or out of) the view.
struct TPanCase {
  const char* Name;
  int32_t FromLeftEdge;  // knight's x minus the camera's
  int Pan;
};

std::ostream& operator<<(std::ostream& out, const TPanCase& c) { return out << c.Name; }

class SoundPanTest : public ::testing::TestWithParam<TPanCase> {};

TEST_P(SoundPanTest, FollowsTheCameraOfTheLastFrame) {
  TSoundScene scene;
  // The camera is whatever the last drawn frame used, not where the knight stands.
  constexpr int32_t camX = 3000;
  BitmapPtr frame(create_bitmap(640, 480));
  DrawSprites(frame.get(), camX, 0);
  TSoundScene::Put(scene.Knight(), camX + GetParam().FromLeftEdge, 1000);
  TSoundRecorder recorder;
  SetKey(KEY_T, true);
  scene.Tick(1);
  ASSERT_EQ(1u, Recorded.size());
  EXPECT_EQ(scene.Data.Samples[HERO_SWING], Recorded[0].Sample);
  EXPECT_EQ(GetParam().Pan, Recorded[0].Pan);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, SoundPanTest,
    ::testing::Values(TPanCase{"LeftEdge", 0, 0}, TPanCase{"QuarterWay", 160, 64},
                      TPanCase{"Centre", 320, 128}, TPanCase{"RightEdge", 639, 255},
                      TPanCase{"JustLeftOfTheView", -1, 0}, TPanCase{"FarLeftOffScreen", -2000, 0},
                      TPanCase{"JustRightOfTheView", 640, 255},
                      TPanCase{"FarRightOffScreen", 2000, 255}),
    [](const ::testing::TestParamInfo<TPanCase>& info) { return std::string(info.param.Name); });

}  // namespace

// A sound silenced with a sample of no length starts nothing; the others still play.
TEST(SilencedSound, SampleOfNoLengthIsNeverStarted) {
  TSoundScene scene;
  TSoundRecorder recorder;
  SAMPLE* swing = scene.Data.Samples[HERO_SWING];
  const unsigned long length = swing->len;
  swing->len = 0;
  PlaySampleAt(scene.Knight().Sprite, swing);
  PlaySampleAt(scene.Knight().Sprite, scene.Data.Samples[HERO_PARRY]);
  swing->len = length;
  ASSERT_EQ(1u, Recorded.size());
  EXPECT_EQ(scene.Data.Samples[HERO_PARRY], Recorded[0].Sample);
}
