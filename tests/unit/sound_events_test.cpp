// Every sound the characters make: which sample of which set, where on screen, and how it starts.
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

// Samples by their place in sound.dat: heroes, skeletons, zombies, each Swing, Parry, Alert, Pain.
enum TSoundName {
  HERO_SWING, HERO_PARRY, HERO_ALERT, HERO_PAIN,
  SKELETON_SWING, SKELETON_PARRY, SKELETON_ALERT, SKELETON_PAIN,
  ZOMBIE_SWING, ZOMBIE_PARRY, ZOMBIE_ALERT, ZOMBIE_PAIN,
  UNKNOWN_SAMPLE
};

const char* const SoundNames[] = {
    "hero swing",     "hero parry",     "hero alert",     "hero pain",
    "skeleton swing", "skeleton parry", "skeleton alert", "skeleton pain",
    "zombie swing",   "zombie parry",   "zombie alert",   "zombie pain",
    "a sample not in sound.dat"};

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
};

std::vector<TSampleStartRecord> Recorded;

int RecordStart(const SAMPLE* sample, int volume, int pan, int pitch, int loop) {
  Recorded.push_back({sample, volume, pan, pitch, loop});
  return 0;
}

// Listens in on PlaySampleAt for as long as it lives.
class TSoundRecorder {
 public:
  TSoundRecorder() : Previous(StartSample) {
    Recorded.clear();
    StartSample = RecordStart;
  }
  ~TSoundRecorder() { StartSample = Previous; }
  TSoundRecorder(const TSoundRecorder&) = delete;
  TSoundRecorder& operator=(const TSoundRecorder&) = delete;

 private:
  TSampleStart Previous;
};

// The camera's left edge in every scene; a character at ListenerX + 160 is heard at pan 64.
constexpr int32_t VIEW_LEFT = 1000;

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

  template <class K>
  K& Spawn(int32_t x, int32_t y, Direction facing) {
    Draws.Push(facing - 1);
    auto monster = std::make_unique<K>(AllocateSprite(), x / 64, y / 64);
    K& ref = *monster;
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
      UpdatePass(*PlayerList);
      UpdatePass(*EnemyList);
    }
  }

  TFakeData Data;
  TScriptedRandom Draws;
};

struct TSoundCase {
  const char* Name;
  void (*Play)(TSoundScene&);
  std::vector<THeard> Heard;
};

std::ostream& operator<<(std::ostream& out, const TSoundCase& c) { return out << c.Name; }

// Pans of the places the scenes use, with the view's left edge at 1000.
constexpr int AT_KNIGHT = 64;       // x 1160
constexpr int AT_MONSTER = 89;      // x 1224, a tile east of the knight
constexpr int AT_FAR_MONSTER = 128; // x 1320
constexpr int AT_TORCH = 192;       // x 1480
constexpr int AT_BY_TORCH = 217;    // x 1544, a tile east of the torch-bearer

// A monster a tile east of the knight, already swinging at him.
template <class K>
void MonsterSwingsAtKnight(TSoundScene& s) {
  K& monster = s.Spawn<K>(1224, 1000, DIR_W);
  monster.Attack();
}

// The knight striking east into a monster that stands watch a tile away; `block` is the
// monster's 1-in-5 draw.
template <class K>
void KnightStrikesIdleMonster(TSoundScene& s, int32_t block) {
  s.Spawn<K>(1224, 1000, DIR_W);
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
       TZombie& zombie = s.Spawn<TZombie>(1224, 1000, DIR_W);
       zombie.State = STATE_THINK;
       zombie.Counter = 39;
       s.Draws.Push({50, 9});  // no veto on the knight, then strike
       s.Tick(1);
     },
     {{ZOMBIE_SWING, AT_MONSTER}}},
    {"SkeletonStrikes",
     [](TSoundScene& s) {
       TSkeleton& skeleton = s.Spawn<TSkeleton>(1224, 1000, DIR_W);
       skeleton.State = STATE_THINK;
       s.Draws.Push({50, 9});
       s.Tick(1);
     },
     {{SKELETON_SWING, AT_MONSTER}}},
    {"ZombieSpotsTheKnight",
     [](TSoundScene& s) {
       s.Spawn<TZombie>(1320, 1000, DIR_W);
       s.Draws.Push(50);
       s.Tick(1);
     },
     {{ZOMBIE_ALERT, AT_FAR_MONSTER}}},
    {"SkeletonSpotsTheKnight",
     [](TSoundScene& s) {
       s.Spawn<TSkeleton>(1320, 1000, DIR_W);
       s.Draws.Push(50);
       s.Tick(1);
     },
     {{SKELETON_ALERT, AT_FAR_MONSTER}}},
    // A blow reaches the striking knight on every tick it overlaps him: 11..19 for a zombie.
    {"StrikingKnightParriesEveryBlowOfAZombie",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight<TZombie>(s);
       SetKey(KEY_T, true);
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_MONSTER}, {HERO_SWING, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}}},
    // A skeleton's blows land on 6..19: fourteen parries.
    {"StrikingKnightParriesEveryBlowOfASkeleton",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight<TSkeleton>(s);
       SetKey(KEY_T, true);
       s.Tick(30);
     },
     {{SKELETON_SWING, AT_MONSTER}, {HERO_SWING, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT}, {HERO_PARRY, AT_KNIGHT},
      {HERO_PARRY, AT_KNIGHT}}},
    {"ZombieParriesTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster<TZombie>(s, 1); },
     {{HERO_SWING, AT_KNIGHT}, {ZOMBIE_PARRY, AT_MONSTER}}},
    {"SkeletonParriesTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster<TSkeleton>(s, 1); },
     {{HERO_SWING, AT_KNIGHT}, {SKELETON_PARRY, AT_MONSTER}}},
    {"ZombieIsHurtByTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster<TZombie>(s, 0); },
     {{HERO_SWING, AT_KNIGHT}, {ZOMBIE_PAIN, AT_MONSTER}}},
    {"SkeletonIsHurtByTheKnight",
     [](TSoundScene& s) { KnightStrikesIdleMonster<TSkeleton>(s, 3); },
     {{HERO_SWING, AT_KNIGHT}, {SKELETON_PAIN, AT_MONSTER}}},
    // Standing, he takes the first blow; the rest of the swing falls on his hurt state.
    {"StandingKnightIsHurtOnceByAZombie",
     [](TSoundScene& s) {
       MonsterSwingsAtKnight<TZombie>(s);
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_MONSTER}, {HERO_PAIN, AT_KNIGHT}}},
    // Waiting, the torch-bearer blocks two blows (draws 0 and 1), the third hurts him and the
    // rest find him hurt.
    {"WaitingTorchBearerBlocksThenIsHurt",
     [](TSoundScene& s) {
       TTorchMan& torch = s.Torch();
       TSoundScene::Put(torch, 1480, 1000);
       torch.State = STATE_THINK;
       torch.Counter = 100;
       TZombie& zombie = s.Spawn<TZombie>(1544, 1000, DIR_W);
       zombie.Attack();
       s.Draws.Push({0, 1, 5, 9, 9, 9, 9, 9, 9});
       s.Tick(30);
     },
     {{ZOMBIE_SWING, AT_BY_TORCH}, {HERO_PARRY, AT_TORCH}, {HERO_PARRY, AT_TORCH},
      {HERO_PAIN, AT_TORCH}}},
    // The knight stands close by (pan 180) but out of the blow.
    {"StandingTorchBearerIsHurtByASkeleton",
     [](TSoundScene& s) {
       TSoundScene::Put(s.Torch(), 1480, 1000);
       TSoundScene::Put(s.Knight(), 1450, 1050);
       TSkeleton& skeleton = s.Spawn<TSkeleton>(1544, 1000, DIR_W);
       skeleton.Attack();
       for (int i = 0; i < 13; ++i) s.Draws.Push(9);  // blows on his hurt state: not blocked
       s.Tick(30);
     },
     {{SKELETON_SWING, AT_BY_TORCH}, {HERO_PAIN, AT_TORCH}}},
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

INSTANTIATE_TEST_SUITE_P(Screen, SoundPanTest,
                         ::testing::Values(TPanCase{"LeftEdge", 0, 0},
                                           TPanCase{"QuarterWay", 160, 64},
                                           TPanCase{"Centre", 320, 128},
                                           TPanCase{"RightEdge", 639, 255},
                                           TPanCase{"JustLeftOfTheView", -1, 0},
                                           TPanCase{"FarLeftOffScreen", -2000, 0},
                                           TPanCase{"JustRightOfTheView", 640, 255},
                                           TPanCase{"FarRightOffScreen", 2000, 255}),
                         [](const ::testing::TestParamInfo<TPanCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
