// The game loop: pacing and catch-up, Esc and F12 once per step, the update pass, release of the lists.
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <atomic>
#include <chrono>
#include <vector>

#include "actors/actor.h"
#include "actors/usrInput.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "main/config.h"
#include "main/game.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/tilemap.h"

namespace {

std::vector<std::string> Log;

// An actor that writes its name into the log when updated and may run a scripted action.
class TLogActor : public TActor {
 public:
  explicit TLogActor(std::string name, std::function<void()> action = nullptr)
      : TActor(0), Name(std::move(name)), Action(std::move(action)) {}
  void Update() override {
    Log.push_back(Name);
    if (Action) Action();
  }
  std::string Name;
  std::function<void()> Action;
};

std::unique_ptr<TActorList> MakeList(const std::vector<std::string>& names) {
  auto list = std::make_unique<TActorList>();
  for (const std::string& name : names) {
    list->Append(name.empty() ? nullptr : std::make_unique<TLogActor>(name));
  }
  return list;
}

std::vector<std::string> Names(const TActorList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) {
    names.push_back(list.At(i) ? static_cast<TLogActor*>(list.At(i))->Name : "");
  }
  return names;
}

class GameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadlessAllegro();
    ReleaseAllKeys();
    Log.clear();
    PlayerList = MakeList({"knight"});
    EnemyList = MakeList({});
  }
  void TearDown() override {
    ReleaseAllKeys();
    // The pause keys as they are now: Pause let go here is no press for the next test.
    RestartPause();
    PlayerList.reset();
    EnemyList.reset();
    TickCount = 0;
  }
};

// Counts the logic steps between frames; after frame n the script sets TickCount to
// ticksAfterFrame[n] (as if that many ticks passed while drawing) and presses Esc at escAtFrame.
struct TLoopCase {
  const char* name;
  int startTicks;
  bool escBeforeStart;
  std::vector<int> ticksAfterFrame;
  int escAtFrame;
  std::vector<int> stepsPerFrame;
};

// Failing cases print their names, not their bytes.
void PrintTo(const TLoopCase& c, std::ostream* os) { *os << c.name; }

class GameLoopPacing : public GameLoop, public ::testing::WithParamInterface<TLoopCase> {};

TEST_P(GameLoopPacing, RunsOneStepPerTickAndDrawsOnceCaughtUp) {
  const TLoopCase& c = GetParam();
  if (c.escBeforeStart) SetKey(KEY_ESC, true);
  std::vector<int> steps;
  int stepsSinceFrame = 0;
  PlayerList = std::make_unique<TActorList>();
  PlayerList->Append(std::make_unique<TLogActor>("knight", [&] { ++stepsSinceFrame; }));
  TickCount = c.startTicks;
  int32_t counter = 0;
  RunGameLoop(counter, [&] {
    steps.push_back(stepsSinceFrame);
    stepsSinceFrame = 0;
    const size_t frame = steps.size() - 1;
    if (frame >= c.ticksAfterFrame.size()) {
      ADD_FAILURE() << "the loop went on after Esc";
      SetKey(KEY_ESC, true);
      TickCount = 1;
      return;
    }
    TickCount = c.ticksAfterFrame[frame];
    if (static_cast<int>(frame) == c.escAtFrame) SetKey(KEY_ESC, true);
  });
  EXPECT_EQ(c.stepsPerFrame, steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameLoopPacing,
    ::testing::Values(
        // Esc in the very first step: that step, one frame, done.
        TLoopCase{"EscInTheFirstStep", 1, true, {1}, -1, {1}},
        // Ticks pending when Esc is seen still run as steps before the last frame.
        TLoopCase{"PendingTicksRunAfterEsc", 3, true, {1}, -1, {3}},
        // A slow frame (five ticks) is followed by five steps before the next frame.
        TLoopCase{"SlowFrameCatchesUp", 1, false, {5, 1, 1}, 1, {1, 5, 1}},
        // Esc pressed while a frame is drawn: the next step sees it, then one last frame.
        TLoopCase{"EscDuringAFrame", 1, false, {1, 4}, 0, {1, 1}},
        // Esc seen in the first step of a catch-up: the remaining six steps still run.
        TLoopCase{"EscInACatchUp", 1, false, {2, 1, 7, 1}, 2, {1, 2, 1, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameLoop, WaitsForTheNextTickBeforeTheNextStep) {
  std::thread timer;
  std::atomic<bool> ticked{false};
  std::vector<bool> tickedAtStep;
  PlayerList = std::make_unique<TActorList>();
  PlayerList->Append(
      std::make_unique<TLogActor>("knight", [&] { tickedAtStep.push_back(ticked); }));
  int frames = 0;
  int32_t counter = 0;
  TickCount = 1;
  RunGameLoop(counter, [&] {
    if (++frames == 1) {
      // No tick pending: the loop must rest until the timer thread adds one.
      TickCount = 0;
      timer = std::thread([&ticked] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ticked = true;
        TimerTick();
      });
    } else {
      SetKey(KEY_ESC, true);
      TickCount = 1;
    }
  });
  timer.join();
  // Step, frame, wait for the tick, step, frame (Esc pressed), step that sees it, last frame.
  EXPECT_EQ(3, frames);
  EXPECT_EQ((std::vector<bool>{false, true, true}), tickedAtStep);
}

TEST_F(GameLoop, HeroesUpdateBeforeMonstersEachInEntryOrder) {
  PlayerList = MakeList({"knight", "torch"});
  EnemyList = MakeList({"zombie", "skeleton", "zombie2"});
  bool gameOver = false;
  int32_t counter = 0;
  LogicStep(gameOver, counter);
  LogicStep(gameOver, counter);
  EXPECT_FALSE(gameOver);
  const std::vector<std::string> once{"knight", "torch", "zombie", "skeleton", "zombie2"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(twice, Log);
}

TEST_F(GameLoop, UpdatePassSkipsEmptyEntriesAndPacksThemAfterwards) {
  auto list = MakeList({"", "a", "", "", "b", "c", ""});
  UpdatePass(*list);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Log);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Names(*list));
}

TEST_F(GameLoop, UpdatePassSeesEntriesEmptiedOrAddedDuringIt) {
  TActorList list;
  // "a" removes "b" before b's turn and appends "late", which waits for the next pass;
  // "c" empties its own predecessor's entry after that one already ran.
  list.Append(std::make_unique<TLogActor>("a", [&] {
    list.Clear(1);
    list.Append(std::make_unique<TLogActor>("late"));
  }));
  list.Append(std::make_unique<TLogActor>("b"));
  list.Append(std::make_unique<TLogActor>("c"));
  UpdatePass(list);
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), Log);
  EXPECT_EQ((std::vector<std::string>{"a", "c", "late"}), Names(list));

  Log.clear();
  static_cast<TLogActor*>(list.At(0))->Action = nullptr;
  static_cast<TLogActor*>(list.At(1))->Action = [&] { list.Clear(0); };
  UpdatePass(list);
  EXPECT_EQ((std::vector<std::string>{"a", "c", "late"}), Log);
  // Emptied after its turn: nothing noted, so the gap stays until the next pass.
  EXPECT_EQ((std::vector<std::string>{"", "c", "late"}), Names(list));
}

bool Exists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

// Screenshots go to the working directory: a scratch folder made the working directory while
// this lives, then removed with everything in it.
struct TScratchFolder {
  TScratchFolder() {
    char pattern[] = "/tmp/zarvedel_shots_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
    Path = pattern;
    if (!getcwd(OldCwd, sizeof(OldCwd)) || chdir(Path.c_str()) != 0) {
      throw std::runtime_error("can't work in " + Path);
    }
  }
  ~TScratchFolder() {
    EXPECT_EQ(0, chdir(OldCwd));
    EXPECT_EQ(0, std::system(("rm -rf " + Path).c_str()));
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  std::string Path;
  char OldCwd[4096] = {};
};

// Each test in its own scratch folder, with a memory bitmap standing in for the screen.
class Screenshots : public GameLoop {
 protected:
  void SetUp() override {
    GameLoop::SetUp();
    Folder = std::make_unique<TScratchFolder>();
    BackBuffer.reset(create_bitmap(640, 480));
    clear_to_color(BackBuffer.get(), makecol(10, 200, 30));
    // The screen shows the picture at scale 2 on borders; the file holds the picture itself.
    UseScreen(32);
    ScreenshotKey.Restart();
  }
  void UseScreen(int depth) {
    Screen.reset(create_bitmap_ex(depth, 1400, 1000));
    clear_to_color(Screen.get(), makecol_depth(depth, 250, 0, 250));
    screen = Screen.get();
  }
  void TearDown() override {
    screen = nullptr;
    BackBuffer.reset();
    Folder.reset();
    GameLoop::TearDown();
  }
  static std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    DIR* folder = opendir(".");
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    return names;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<TScratchFolder> Folder;
  BitmapPtr Screen;
};

TEST_F(Screenshots, HoldingF12MakesOneFilePerPress) {
  bool gameOver = false;
  int32_t counter = 0;
  SetKey(KEY_F12, true);
  TickCount = 40;
  for (int i = 0; i < 5; ++i) LogicStep(gameOver, counter);
  EXPECT_TRUE(Exists("shoot0.pcx"));
  EXPECT_FALSE(Exists("shoot1.pcx"));
  EXPECT_EQ(1, counter);
  // The ticks spent writing the file are dropped.
  EXPECT_EQ(1, TickCount.load());

  // Let go for a moment, then pressed again: the next picture.
  SetKey(KEY_F12, false);
  for (int i = 0; i < TKeyPress::RELEASE_STEPS; ++i) LogicStep(gameOver, counter);
  EXPECT_FALSE(Exists("shoot1.pcx"));
  SetKey(KEY_F12, true);
  LogicStep(gameOver, counter);
  EXPECT_TRUE(Exists("shoot1.pcx"));
  EXPECT_EQ(6u + TKeyPress::RELEASE_STEPS, Log.size());  // every step still updated the heroes

  // What was written is the picture last shown, not the larger screen: read it back.
  BitmapPtr shot(load_bitmap("shoot1.pcx", nullptr));
  ASSERT_TRUE(shot);
  EXPECT_EQ(640, shot->w);
  EXPECT_EQ(480, shot->h);
  EXPECT_EQ(makecol(10, 200, 30), getpixel(shot.get(), 320, 240));
}

TEST_F(Screenshots, ThePictureHasTheShadesTheScreensDepthShows) {
  // Shades a 15- or 16-bit screen cannot show apart, in every channel.
  const int colours[][3] = {{10, 200, 30}, {255, 255, 255}, {7, 3, 250}, {129, 66, 1}};
  for (int i = 0; i < 4; ++i) {
    rectfill(BackBuffer.get(), 0, 120 * i, 639, 120 * i + 119,
             makecol(colours[i][0], colours[i][1], colours[i][2]));
  }
  int32_t counter = 0;
  for (const int depth : {15, 16, 24, 32}) {
    UseScreen(depth);
    const std::string name = "shoot" + std::to_string(counter) + ".pcx";
    TakeScreenshot(counter);
    BitmapPtr shot(load_bitmap(name.c_str(), nullptr));
    ASSERT_TRUE(shot) << depth;
    ASSERT_EQ(640, shot->w);
    ASSERT_EQ(480, shot->h);
    for (int i = 0; i < 4; ++i) {
      const int shown = makecol_depth(depth, colours[i][0], colours[i][1], colours[i][2]);
      const int pixel = getpixel(shot.get(), 320, 120 * i + 60);
      EXPECT_EQ(getr_depth(depth, shown), getr(pixel)) << depth << " bits, colour " << i;
      EXPECT_EQ(getg_depth(depth, shown), getg(pixel)) << depth << " bits, colour " << i;
      EXPECT_EQ(getb_depth(depth, shown), getb(pixel)) << depth << " bits, colour " << i;
    }
  }
}

// A PNG file's pixels as 0xRRGGBB, read through libpng; empty when it is no PNG.
std::vector<uint32_t> ReadPng(const std::string& name, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, name.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return pixels;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  }
  return pixels;
}

TEST_F(Screenshots, PngFormatWritesPngFilesWithTheSameNumbersAndShades) {
  const int colours[][3] = {{10, 200, 30}, {255, 255, 255}, {7, 3, 250}, {129, 66, 1}};
  for (int i = 0; i < 4; ++i) {
    rectfill(BackBuffer.get(), 0, 120 * i, 639, 120 * i + 119,
             makecol(colours[i][0], colours[i][1], colours[i][2]));
  }
  ScreenshotFormat = TScreenshotFormat::Png;
  std::ofstream("shoot1.png") << "an earlier game's";
  int32_t counter = 0;
  const char* names[] = {"shoot0.png", "shoot2.png", "shoot3.png", "shoot4.png"};
  int n = 0;
  for (const int depth : {15, 16, 24, 32}) {
    UseScreen(depth);
    TakeScreenshot(counter);
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = ReadPng(names[n++], w, h);
    ASSERT_EQ(640u * 480u, pixels.size()) << depth;
    ASSERT_EQ(640, w);
    ASSERT_EQ(480, h);
    for (int i = 0; i < 4; ++i) {
      const int shown = makecol_depth(depth, colours[i][0], colours[i][1], colours[i][2]);
      const uint32_t expected = static_cast<uint32_t>(getr_depth(depth, shown) << 16 |
                                                      getg_depth(depth, shown) << 8 |
                                                      getb_depth(depth, shown));
      EXPECT_EQ(expected, pixels[(120 * i + 60) * 640 + 320]) << depth << " bits, colour " << i;
    }
  }
  ScreenshotFormat = TScreenshotFormat::Pcx;
  EXPECT_EQ(5, counter);
  EXPECT_EQ("an earlier game's", Read("shoot1.png"));
  EXPECT_FALSE(Exists("shoot0.pcx"));
  // PCX again: its own names are free from 0.
  counter = 0;
  TakeScreenshot(counter);
  EXPECT_TRUE(Exists("shoot0.pcx"));
}

// What Allegro does to key[KEY_F12], one character per logic step: 'v' the key goes down or
// the X server repeats it (Allegro drops the release half of a repeat and sets the entry again,
// so the two look alike), '^' it is let go, '-' nothing happens. On a busy machine the release
// half of a repeat can reach Allegro apart from its press, so a held key reads as up for a step
// or a few ('^v').
struct TF12Case {
  const char* Name;
  std::string Steps;
  int Pictures;
  // F12 already down when the game starts, kept down from the end of the game before.
  bool HeldAtStart = false;
};
void PrintTo(const TF12Case& c, std::ostream* out) { *out << c.Name << " \"" << c.Steps << "\""; }

class ScreenshotPresses : public Screenshots, public ::testing::WithParamInterface<TF12Case> {};

TEST_P(ScreenshotPresses, OnePicturePerPress) {
  const TF12Case& c = GetParam();
  bool gameOver = false;
  int32_t counter = 0;
  SetKey(KEY_F12, c.HeldAtStart);
  ScreenshotKey.Restart();
  for (const char step : c.Steps) {
    if (step != '-') SetKey(KEY_F12, step == 'v');
    LogicStep(gameOver, counter);
  }
  EXPECT_EQ(c.Pictures, counter) << c.Steps;
  for (int n = 0; n < c.Pictures + 2; ++n) {
    EXPECT_EQ(n < c.Pictures, Exists("shoot" + std::to_string(n) + ".pcx")) << n;
  }
  // Each picture is written under another name first: none of those may be left over.
  EXPECT_EQ(c.Pictures, static_cast<int>(FolderEntries().size()));
}

std::string Repeat(const std::string& part, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += part;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotPresses,
    ::testing::Values(
        TF12Case{"NeverPressed", "--^--^", 0}, TF12Case{"OneStep", "v^", 1},
        TF12Case{"HeldWithoutRepeat", "v" + std::string(200, '-'), 1},
        // Two seconds held, the server repeating every 4 steps after a first pause.
        TF12Case{"HeldUnderKeyRepeat", "v" + std::string(50, '-') + Repeat("v---", 40) + "^", 1},
        TF12Case{"RepeatsLetGoForAnInstant",
                 "v" + std::string(50, '-') + Repeat("^v---", 20) + Repeat("^---v", 10) + "^", 1},
        TF12Case{"TwoPressesEachRepeated", "v--v--v--^-----v--v--^", 2},
        TF12Case{"TapsFiftyMillisecondsApart", "v^----v^----v^", 3},
        TF12Case{"UpForLessThanFiftyMilliseconds", "v^---v^---v^", 1},
        TF12Case{"HeldFromTheStart", std::string(200, '-') + "^", 0, true},
        TF12Case{"HeldFromTheStartUnderKeyRepeat", Repeat("v---", 50) + "^", 0, true},
        TF12Case{"HeldFromTheStartThenPressedAgain", "--^-----v--^", 1, true},
        TF12Case{"HeldFromTheStartUpForAnInstant", "--^--v--^", 0, true}),
    [](const ::testing::TestParamInfo<TF12Case>& info) { return std::string(info.param.Name); });

TEST_F(Screenshots, EarlierGamesPicturesAreNeverOverwritten) {
  std::ofstream("shoot0.pcx") << "first game";
  std::ofstream("shoot1.pcx") << "first game, second picture";
  ASSERT_EQ(0, mkdir("shoot3.pcx", 0700));  // not a picture, but the name is taken all the same
  ASSERT_EQ(0,
            symlink("/nonexistent/elsewhere.pcx", "shoot5.pcx"));  // nor is a broken link followed
  int32_t counter = 0;  // a new game starts counting at 0
  TakeScreenshot(counter);
  EXPECT_TRUE(Exists("shoot2.pcx"));
  EXPECT_EQ(3, counter);
  TakeScreenshot(counter);
  EXPECT_TRUE(Exists("shoot4.pcx"));
  EXPECT_EQ(5, counter);
  TakeScreenshot(counter);
  EXPECT_TRUE(Exists("shoot6.pcx"));
  EXPECT_EQ(7, counter);
  EXPECT_EQ("first game", Read("shoot0.pcx"));
  EXPECT_EQ("first game, second picture", Read("shoot1.pcx"));
}

TEST_F(Screenshots, AFailedWriteIsSilentAndTheGameGoesOn) {
  // A working directory that has gone away: the file cannot be written.
  ASSERT_EQ(0, rmdir(Folder->Path.c_str()));
  int32_t counter = 0;
  SetKey(KEY_F12, true);
  EXPECT_NO_THROW(TakeScreenshot(counter));
  EXPECT_EQ(1, counter);
  EXPECT_EQ(0, mkdir(Folder->Path.c_str(), 0700));
}

// PlayGame end to end without a display: fake data, a memory back buffer, frames counted.
class WholeGame : public GameLoop {
 protected:
  void SetUp() override {
    GameLoop::SetUp();
    PlayerList.reset();
    EnemyList.reset();
    BackBuffer.reset(create_bitmap(640, 480));
    clear_to_color(BackBuffer.get(), makecol(255, 255, 255));
    TileSet.reset(create_bitmap(512, 512));
    clear_to_color(TileSet.get(), makecol(50, 50, 50));
    TileSetBitmap = TileSet.get();
    InitLight();
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    Frames = 0;
    Script = nullptr;
    PresentFrame = [] {
      ++Frames;
      if (Script) Script(Frames);
      // Every frame of the game is followed by a tick, so the wait ends.
      TickCount = 1;
    };
  }
  void TearDown() override {
    PresentFrame = Saved;
    FreeTileSet();
    FreeLight();
    TileSetBitmap = nullptr;
    BackBuffer.reset();
    KeyboardInput.reset();
    GameLoop::TearDown();
  }
  // The fade to black before a game: 32 blended frames and one opaque one.
  static constexpr int FADE_FRAMES = 33;
  static int Frames;
  // Called with the number of each frame shown, to press and let go of keys as the game goes.
  static std::function<void(int)> Script;
  void (*Saved)() = PresentFrame;
  TFakeData Data;
  BitmapPtr TileSet;
};
int WholeGame::Frames = 0;
std::function<void(int)> WholeGame::Script;

TEST_F(WholeGame, EscInTheFirstStepShowsOneFrameThenReleasesBothLists) {
  SetKey(KEY_ESC, true);
  PlayGame();
  // The fade to black, then exactly one game frame.
  EXPECT_EQ(FADE_FRAMES + 1, Frames);
  EXPECT_EQ(nullptr, PlayerList);
  EXPECT_EQ(nullptr, EnemyList);
}

TEST_F(WholeGame, AFailureBuildingTheLevelReleasesBothListsAndPassesOn) {
  BitmapPtr tooSmall(create_bitmap(64, 64));
  TileSetBitmap = tooSmall.get();
  EXPECT_THROW(PlayGame(), std::runtime_error);
  EXPECT_EQ(nullptr, PlayerList);
  EXPECT_EQ(nullptr, EnemyList);
  EXPECT_EQ(FADE_FRAMES, Frames);  // the fade ran, no game frame did
}

TEST_F(WholeGame, F12HeldFromOneGameIntoTheNextIsNoNewPress) {
  TScratchFolder folder;
  BitmapPtr shown(create_bitmap(640, 480));
  clear_to_color(shown.get(), makecol(10, 200, 30));
  screen = shown.get();
  // F12 goes down early in the first game and stays down; Esc ends that game.
  Script = [](int frame) {
    if (frame == FADE_FRAMES + 3) SetKey(KEY_F12, true);
    if (frame == FADE_FRAMES + 10) SetKey(KEY_ESC, true);
  };
  PlayGame();
  EXPECT_TRUE(Exists("shoot0.pcx"));

  // The next game starts with F12 still down and it stays down throughout: no picture.
  SetKey(KEY_ESC, false);
  Frames = 0;
  Script = [](int frame) {
    if (frame == FADE_FRAMES + 30) SetKey(KEY_ESC, true);
  };
  PlayGame();
  EXPECT_FALSE(Exists("shoot1.pcx"));

  // Let go between games, a press in the first steps of the next one counts.
  SetKey(KEY_ESC, false);
  SetKey(KEY_F12, false);
  Frames = 0;
  Script = [](int frame) {
    if (frame == FADE_FRAMES + 1) SetKey(KEY_F12, true);
    if (frame == FADE_FRAMES + 5) SetKey(KEY_ESC, true);
  };
  PlayGame();
  screen = nullptr;
  EXPECT_TRUE(Exists("shoot1.pcx"));
  EXPECT_FALSE(Exists("shoot2.pcx"));
}

// The focus lost at any frame of the fade into a game, with a key held from the title: the
// game comes up paused, and the key counts as let go.
TEST_F(WholeGame, AFocusLossDuringTheFadeIntoAGameComesUpPausedWithEveryKeyLetGo) {
  for (const int lostAt : {1, FADE_FRAMES / 2, FADE_FRAMES}) {
    SCOPED_TRACE(lostAt);
    static int lossFrame;
    lossFrame = lostAt;
    SetKey(KEY_D, true);
    SetKey(KEY_ESC, false);
    Frames = 0;
    Script = [](int frame) {
      if (frame == lossFrame) NoteFocusLost();
      if (frame == FADE_FRAMES + 1) {
        EXPECT_TRUE(Paused);
        EXPECT_EQ(0, key[KEY_D]);
      }
      if (frame == FADE_FRAMES + 3) SetKey(KEY_ESC, true);
    };
    PlayGame();
    EXPECT_EQ(FADE_FRAMES + 4, Frames);  // the frame after Esc too
  }
  SetKey(KEY_ESC, false);
  RestartPause();  // the pause screen drawn is forgotten too
}

// Any key that acts once per press, already down when a game starts (it may have started the
// game from the title screen): nothing happens until it is let go and pressed again.
struct THeldKey {
  const char* Name;
  int Key;
};
void PrintTo(const THeldKey& c, std::ostream* out) { *out << c.Name; }

class KeysHeldAtStart : public WholeGame, public ::testing::WithParamInterface<THeldKey> {};

TEST_P(KeysHeldAtStart, DoNothing) {
  TScratchFolder folder;
  BitmapPtr shown(create_bitmap(640, 480));
  screen = shown.get();
  SetKey(GetParam().Key, true);
  Script = [](int frame) {
    if (frame == FADE_FRAMES + 20) SetKey(KEY_ESC, true);
  };
  PlayGame();
  screen = nullptr;
  EXPECT_FALSE(Exists("shoot0.pcx"));
  EXPECT_FALSE(Paused);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysHeldAtStart,
                         ::testing::Values(THeldKey{"Screenshot", KEY_F12}, THeldKey{"P", KEY_P},
                                           THeldKey{"Pause", KEY_PAUSE}),
                         [](const ::testing::TestParamInfo<THeldKey>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
