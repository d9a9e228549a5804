// Recorded games: the bytes, the writer and the reader, damaged files, the switches, and a
// recorded game playing back to the same end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "graphics/blend.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "level_harness.h"
#include "main/config.h"
#include "main/demo.h"
#include "main/demo_format.h"
#include "data/data.h"
#include "world/sprites.h"
#include "world/tilemap.h"

namespace {

namespace fs = std::filesystem;

// Packs both players' commands and the three flags into one step; with the defaults player 2
// stands still without his button and no flag is set, so short calls describe player 1 alone.
TDemoStep Step(Direction walk1, bool attack1, Direction walk2 = DIR_NONE, bool attack2 = false,
               bool pause = false, bool focus = false, bool shot = false) {
  TDemoStep step;
  step.Input.Players[0] = {walk1, attack1};
  step.Input.Players[1] = {walk2, attack2};
  step.Input.PauseToggled = pause;
  step.Input.FocusLost = focus;
  step.Screenshot = shot;
  return step;
}

// Every direction of each player with and without his button, then each flag alone and all
// of them at once.
std::vector<TDemoStep> StepTable() {
  std::vector<TDemoStep> steps;
  for (Direction d = DIR_NONE; d <= DIR_SW; ++d) {
    // Player 2 runs through the directions backwards with his button held, while the next line
    // gives both players the same direction with only player 1 striking. Between them the two
    // lines cover each direction with and without the button for both players, and they differ in
    // which player strikes, so swapped players would show.
    steps.push_back(Step(d, false, DIR_SW - d, true));
    steps.push_back(Step(d, true, d, false));
  }
  steps.push_back(Step(DIR_NONE, false, DIR_NONE, false, true));
  steps.push_back(Step(DIR_NONE, false, DIR_NONE, false, false, true));
  steps.push_back(Step(DIR_NONE, false, DIR_NONE, false, false, false, true));
  steps.push_back(Step(DIR_SW, true, DIR_SW, true, true, true, true));
  steps.push_back(Step(DIR_NONE, false));
  return steps;
}

// The default state is not zero because the reader refuses a header whose state is zero, as the
// StateZero case shows. GameVersion keeps the value a fresh TDemoHeader has, which the round trip
// compares with DEMO_GAME_VERSION.
TDemoHeader Header(uint32_t state = 0x12345678u, int32_t players = 2) {
  TDemoHeader header;
  header.RandomState = state;
  header.Players = players;
  return header;
}

// Joins the encoded pieces into an unpacked recording, so a test can give it straight to ParseDemo
// or write it out as a plain file without going through TDemoWriter.
std::string Bytes(const TDemoHeader& header, const std::vector<TDemoStep>& steps, bool end = true) {
  std::string bytes = EncodeHeader(header);
  for (const TDemoStep& step : steps) bytes += EncodeStep(step);
  if (end) bytes += EncodeEnd();
  return bytes;
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error, so a caller that indexes the result checks its size first.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// function returns. Whatever the path held before is replaced.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder that lasts as long as the object. The process id in its name keeps test programs
// running side by side apart, but two objects alive in one process would share the folder, and the
// first to go would delete it under the other.
class TScratch {
 public:
  TScratch() : Folder(fs::temp_directory_path() / ("zarvedel_demo_" + std::to_string(getpid()))) {
    fs::create_directories(Folder);
  }
  ~TScratch() { fs::remove_all(Folder); }
  fs::path operator/(const std::string& name) const { return Folder / name; }
  fs::path Folder;
};

// Standard error taken in while the object lives.
class TCapturedErrors {
 public:
  TCapturedErrors() : Console(std::cerr.rdbuf(Taken.rdbuf())) {}
  // The body of the destructor runs before the members are destroyed, so std::cerr is back on its
  // own buffer before the one inside Taken is gone.
  ~TCapturedErrors() { std::cerr.rdbuf(Console); }
  std::string Text() const { return Taken.str(); }

 private:
  // Has to stand before Console: members are built in the order they are declared, and Console's
  // initialiser already hands Taken's buffer to std::cerr.
  std::ostringstream Taken;
  std::streambuf* Console;
};

TEST(DemoFormat, EveryStepRoundTripsThroughItsBytes) {
  const std::vector<TDemoStep> steps = StepTable();
  const TDemo demo = ParseDemo(Bytes(Header(), steps), "demo.zvd");
  EXPECT_EQ(demo.Problem, "");
  EXPECT_EQ(demo.Header.RandomState, 0x12345678u);
  EXPECT_EQ(demo.Header.Players, 2);
  EXPECT_EQ(demo.Header.GameVersion, DEMO_GAME_VERSION);
  // An assertion and not an expectation, because the loop below indexes demo.Steps by the size of
  // the written table.
  ASSERT_EQ(demo.Steps.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(demo.Steps[i], steps[i]) << "step " << i + 1;
}

TEST(DemoFormat, AStepTakesTwoBytesAndTheHeaderIsAsWritten) {
  const std::string header = EncodeHeader(Header(0xA1B2C3D4u, 1));
  // The format version stands at byte 8, right after the eight-byte mark. The random state goes
  // low byte first, so 0xA1B2C3D4 becomes D4 C3 B2 A1, and the player count is the last byte. The
  // '\0' is added as a single character because a literal read through its pointer would end
  // there; for the same reason the step strings below give their length.
  const std::string expected =
      std::string("ZVDEMO\r\n") + '\x01' + '\0' + '\x05' + "1.0.0" + "\xD4\xC3\xB2\xA1" + '\x01';
  EXPECT_EQ(header, expected);
  // The low four bits of the first byte are player 1's walk, 0x10 his button and 0x20 the pause
  // toggle: 0x35 is DIR_E (5) with both. The second byte has player 2's walk and button in the
  // same places, and 0x20 there is the screenshot: 0x22 is DIR_NW (2) with a screenshot.
  EXPECT_EQ(EncodeStep(Step(DIR_E, true, DIR_NW, false, true, false, true)),
            std::string("\x35\x22", 2));
  // Here 0x40 in the first byte is the lost focus: 0x48 is DIR_SW (8) plus 0x40, and 0x17 is DIR_S
  // (7) with player 2's button.
  EXPECT_EQ(EncodeStep(Step(DIR_SW, false, DIR_S, true, false, true)), std::string("\x48\x17", 2));
  EXPECT_EQ(EncodeEnd(), std::string("\x80\x00", 2));
  EXPECT_EQ(Bytes(Header(), StepTable()).size(),
            EncodeHeader(Header()).size() + 2 * StepTable().size() + 2);
}

TEST(DemoFormat, TheWriterPacksWhatTheReaderReads) {
  TScratch scratch;
  const fs::path path = scratch / "game.zvd";
  {
    // The writer has to be destroyed before the file is read: the end of the recording is written
    // by then, and without it ReadDemo would report that the file ends early.
    TDemoWriter writer(path.string(), Header(99, 1));
    for (const TDemoStep& step : StepTable()) writer.Write(step);
  }
  const std::string packed = ReadAll(path);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x1F);  // gzip
  EXPECT_EQ(static_cast<uint8_t>(packed[1]), 0x8B);
  const TDemo demo = ReadDemo(path.string());
  EXPECT_EQ(demo.Problem, "");
  EXPECT_EQ(demo.Header.RandomState, 99u);
  EXPECT_EQ(demo.Steps, StepTable());
  // A plain file is read as well.
  WriteAll(path, Bytes(Header(99, 1), StepTable()));
  EXPECT_EQ(ReadDemo(path.string()).Steps, StepTable());
}

TEST(DemoFormat, AGameCutOffLeavesEveryStepFlushedBeforeIt) {
  TScratch scratch;
  const fs::path path = scratch / "cut.zvd";
  // With a flush at least every 100 steps, 200 of the 250 must be on disk when the copy is made,
  // and the last ones must still be held back. The copy is therefore taken while the writer is
  // alive, since closing it would complete the file.
  std::vector<TDemoStep> steps(250, Step(DIR_E, false));
  {
    TDemoWriter writer(path.string(), Header());
    for (const TDemoStep& step : steps) writer.Write(step);
    // What a signal leaves: the file as the flushes made it, no end and no gzip trailer.
    fs::copy_file(path, scratch / "copy.zvd");
  }
  const TDemo demo = ReadDemo((scratch / "copy.zvd").string());
  EXPECT_TRUE(demo.PlayFirst);
  EXPECT_GE(demo.Steps.size(), 200u);  // flushed every 100 steps at least
  EXPECT_LT(demo.Steps.size(), 250u);
  EXPECT_EQ(demo.Problem, (scratch / "copy.zvd").string() + " ends early, at step " +
                              std::to_string(demo.Steps.size()) + ": played to there.");
}

// One damaged recording and what ParseDemo has to say of it. PlayFirst is true where the header is
// whole and the data merely stops: the steps read up to there are kept. In the other cases the
// recording is refused and no step is left, even if good ones came before the damage.
struct TDamage {
  const char* Name;
  std::string Bytes;
  const char* Message;  // after "demo.zvd "
  bool PlayFirst;
  size_t Steps;
};

std::vector<TDamage> Damages() {
  const std::string header = EncodeHeader(Header());
  const std::string three = EncodeStep(Step(DIR_N, false)) + EncodeStep(Step(DIR_S, true)) +
                            EncodeStep(Step(DIR_W, false));
  std::string otherVersion = header;
  // Byte 8 follows the eight-byte mark and holds the format version.
  otherVersion[8] = 2;
  std::string players = header;
  // The player count is the last byte of the header; 1 and 2 are the values other tests read back
  // without a problem.
  players.back() = 3;
  std::string noPlayers = header;
  noPlayers.back() = 0;
  std::string zeroState = EncodeHeader(Header(0));
  // Steps are counted from 1 in the messages about a bad value, so damage after three good steps
  // is at step 4. In HalfAStep the single odd byte is dropped and three whole steps remain. DIR_SW
  // is stored as 8, so 9 is the first walk out of range. 0x83 is the end bit with a walk of 3 in
  // it: the end must be exactly 80 00. "ZVDE" is told as a cut header because it agrees with the
  // mark as far as it goes, while "ZVDEMO\n\n" differs from it at the seventh byte.
  return {
      {"Empty", "", "is empty.", false, 0},
      {"WrongMagic", "PK\x03\x04 something else", "is not a Zarvedel recording.", false, 0},
      {"TextWithTheMagicsStart", "ZVDEMO\n\n", "is not a Zarvedel recording.", false, 0},
      {"OtherVersion", otherVersion + three + EncodeEnd(),
       "was recorded by format version 2; this game reads version 1.", false, 0},
      {"MagicCut", "ZVDE", "ends early, in its header.", false, 0},
      {"HeaderCut", header.substr(0, header.size() - 3), "ends early, in its header.", false, 0},
      {"PlayersThree", players + EncodeEnd(), "has a value out of range in its header.", false, 0},
      {"PlayersNone", noPlayers + EncodeEnd(), "has a value out of range in its header.", false, 0},
      {"StateZero", zeroState + EncodeEnd(), "has a value out of range in its header.", false, 0},
      {"NoSteps", header, "ends early, at step 0: played to there.", true, 0},
      {"NoEnd", header + three, "ends early, at step 3: played to there.", true, 3},
      {"HalfAStep", header + three + "\x01", "ends early, at step 3: played to there.", true, 3},
      {"FirstWalkNine", header + three + std::string("\x09\x00", 2) + EncodeEnd(),
       "has a value out of range at step 4.", false, 0},
      {"SecondWalkFifteen", header + std::string("\x00\x0F", 2) + EncodeEnd(),
       "has a value out of range at step 1.", false, 0},
      {"SpareBit", header + three + std::string("\x00\x40", 2) + EncodeEnd(),
       "has a value out of range at step 4.", false, 0},
      {"EndWithAStep", header + std::string("\x83\x00", 2), "has a value out of range at step 1.",
       false, 0},
      {"EndWithPlayerTwo", header + std::string("\x80\x01", 2),
       "has a value out of range at step 1.", false, 0},
      {"DataAfterTheEnd", header + three + EncodeEnd() + three, "goes on after its end.", false, 0},
  };
}

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const TDamage& damage, std::ostream* os) { *os << damage.Name; }

class DamagedDemo : public testing::TestWithParam<TDamage> {};

TEST_P(DamagedDemo, IsToldInOneLine) {
  const TDamage& damage = GetParam();
  const TDemo demo = ParseDemo(damage.Bytes, "demo.zvd");
  EXPECT_EQ(demo.Problem, std::string("demo.zvd ") + damage.Message);
  EXPECT_EQ(demo.PlayFirst, damage.PlayFirst);
  EXPECT_EQ(demo.Steps.size(), damage.Steps);
  EXPECT_EQ(demo.Problem.find('\n'), std::string::npos);
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and no duplicates; a new row in Damages has to keep to that.
INSTANTIATE_TEST_SUITE_P(Demo, DamagedDemo, testing::ValuesIn(Damages()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DemoFormat, MoreStepsThanARecordingHoldsAreRefused) {
  const std::vector<TDemoStep> steps(10, Step(DIR_N, true));
  // The last argument is the largest number of steps accepted, itself included: ten steps pass
  // with a limit of 10. With 9 the whole recording is refused, not shortened to nine steps.
  EXPECT_EQ(ParseDemo(Bytes(Header(), steps), "d.zvd", 10).Problem, "");
  const TDemo demo = ParseDemo(Bytes(Header(), steps), "d.zvd", 9);
  EXPECT_EQ(demo.Problem, "d.zvd is longer than a recording can be.");
  EXPECT_TRUE(demo.Steps.empty());
  EXPECT_FALSE(demo.PlayFirst);
}

TEST(DemoFile, DamagedPackingAndMissingFilesAreTold) {
  TScratch scratch;
  const fs::path path = scratch / "d.zvd";
  {
    TDemoWriter writer(path.string(), Header());
    for (int i = 0; i < 20; ++i) writer.Write(Step(DIR_E, i % 2 == 0));
  }
  // The twelve bytes cut off below are the eight of the gzip trailer and four of the packed data
  // before it. How many steps still unpack depends on the packing, so the step number in the
  // message is left open.
  const std::string packed = ReadAll(path);
  // Cut in the middle of the packed stream: what unpacks is played.
  WriteAll(path, packed.substr(0, packed.size() - 12));
  TDemo demo = ReadDemo(path.string());
  EXPECT_TRUE(demo.PlayFirst);
  EXPECT_NE(demo.Problem.find(" ends early, at step "), std::string::npos) << demo.Problem;
  // The gzip mark and then rubbish.
  WriteAll(path, std::string("\x1F\x8B") + std::string(200, '\x55'));
  // After the mark, 0x55 is no compression method gzip knows, so nothing unpacks and the message
  // is the one for a file without any bytes.
  demo = ReadDemo(path.string());
  EXPECT_EQ(demo.Problem, path.string() + " is empty.");
  EXPECT_FALSE(demo.PlayFirst);
  // A file that is not there, and a folder.
  demo = ReadDemo((scratch / "none.zvd").string());
  EXPECT_EQ(demo.Problem,
            "Can't read " + (scratch / "none.zvd").string() + ": No such file or directory.");
  demo = ReadDemo(scratch.Folder.string());
  // A search from the end that may start only at position 0 is a test for the beginning of the
  // text; the system's reason for a folder is left open.
  EXPECT_EQ(demo.Problem.rfind("Can't read " + scratch.Folder.string() + ": ", 0), 0u)
      << demo.Problem;
}

TEST(DemoFile, AFailedWriteIsToldOnceAndTheRestIsDropped) {
  struct TCase {
    const char* Path;
    const char* Reason;
  };
  // The two paths fail at different moments: /dev/full opens and then refuses the data, while the
  // other can't be opened at all.
  for (const TCase& c : {TCase{"/dev/full", "No space left on device"},
                         TCase{"/nonexistent-folder/demo.zvd", "No such file or directory"}}) {
    // Built before the writer and read after the writer is gone, so a second message on closing
    // would be caught as well.
    TCapturedErrors errors;
    {
      TDemoWriter writer(c.Path, Header());
      // A thousand steps go well past the flush that comes at least every 100, so the failure on
      // /dev/full has shown itself before Good() is asked, and the steps after it must not bring
      // the message again.
      for (int i = 0; i < 1000; ++i) writer.Write(Step(DIR_E, i % 3 == 0));
      EXPECT_FALSE(writer.Good()) << c.Path;
    }
    EXPECT_EQ(errors.Text(),
              std::string("Can't write the recording ") + c.Path + ": " + c.Reason + ".\n");
  }
}

// The first game keeps the name as given. Later numbers go before the last dot of the file name
// itself: a dot in a folder's name doesn't count ("a.b/demo" becomes "a.b/demo-2"), nor does one
// that begins the file name (".zvd" becomes ".zvd-2").
TEST(DemoFile, FurtherGamesGetTheirNumberBeforeTheExtension) {
  struct TCase {
    const char* Path;
    int Game;
    const char* Name;
  } cases[] = {
      {"demo.zvd", 1, "demo.zvd"},
      {"demo.zvd", 2, "demo-2.zvd"},
      {"demo.zvd", 12, "demo-12.zvd"},
      {"demo", 3, "demo-3"},
      {"a.b/demo", 2, "a.b/demo-2"},
      {"a.b/demo.x.gz", 2, "a.b/demo.x-2.gz"},
      {".zvd", 2, ".zvd-2"},
      {"dir/.zvd", 2, "dir/.zvd-2"},
      {"/tmp/g.zvd", 2, "/tmp/g-2.zvd"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DemoFileName(c.Path, c.Game), c.Name) << c.Path;
}

// The later of -playdemo and -timedemo decides both the path and Timed, so a -playdemo after a
// -timedemo also takes the timing back. An argument that starts with a dash is not taken as a file
// name, and the switches have to match in case and in their single dash.
TEST(DemoSwitches, TakeTheirFileAndTheLastPlaybackWins) {
  struct TCase {
    std::vector<const char*> Args;
    const char* Record;
    const char* Playback;
    bool Timed, NoDraw;
  } cases[] = {
      {{}, "", "", false, false},
      {{"-record", "a.zvd"}, "a.zvd", "", false, false},
      {{"-playdemo", "a.zvd"}, "", "a.zvd", false, false},
      {{"-timedemo", "a.zvd", "-nodraw"}, "", "a.zvd", true, true},
      {{"-timedemo", "a.zvd", "-playdemo", "b.zvd"}, "", "b.zvd", false, false},
      {{"-playdemo", "a.zvd", "-timedemo", "b.zvd"}, "", "b.zvd", true, false},
      {{"-record"}, "", "", false, false},
      {{"-record", "-windowed"}, "", "", false, false},
      {{"-playdemo", "", "-nodraw"}, "", "", false, true},
      {{"-Record", "a.zvd", "--playdemo", "b"}, "", "", false, false},
  };
  for (const TCase& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("zarvedel")};
    for (const char* a : c.Args) argv.push_back(const_cast<char*>(a));
    // DemoOptions is not cleared between the cases, so the call itself has to set what the
    // arguments leave out: the RecordPath of the second case must be gone in the third.
    ReadDemoSwitches(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(DemoOptions.RecordPath, c.Record);
    EXPECT_EQ(DemoOptions.PlaybackPath, c.Playback);
    EXPECT_EQ(DemoOptions.Timed, c.Timed);
    EXPECT_EQ(DemoOptions.NoDraw, c.NoDraw);
  }
  // The options are global and would otherwise carry the last case into later tests.
  DemoOptions = TDemoOptions();
}

// A headless game with a tile set, and the recorder's options put back afterwards.
class DemoGame : public testing::Test {
 protected:
  DemoGame() : SavedTiles(TileSetBitmap) {
    EnsureHeadlessAllegro();
    Tiles.reset(create_bitmap(8 * TILE_SIZE, 8 * TILE_SIZE));
    clear_to_color(Tiles.get(), makecol(60, 60, 60));
    TileSetBitmap = Tiles.get();
  }
  ~DemoGame() override {
    // The playback may still point to a TDemo that was local to the test and is gone by now.
    SetPlayback(nullptr);
    DemoOptions = TDemoOptions();
    PlayerList.reset();
    EnemyList.reset();
    FreeTileSet();
    // Tiles frees its bitmap after this body has run, so the global pointer must not be left on
    // it.
    TileSetBitmap = SavedTiles;
    ReleaseAllKeys();
  }

  // Plays a live game of `steps` logic steps recorded to `path`, keys from `keysAt`, and
  // returns the digest it ended with.
  uint64_t RecordGame(const fs::path& path, int steps, int players,
                      const std::function<std::vector<int>(int)>& keysAt) {
    DemoOptions.RecordPath = path.string();
    Players = players;
    SeedRandom(4711);
    TCapturedOutput grid;
    NewGameLists(players);
    RestartPause();
    uint64_t digest = 0;
    {
      // The inner scope ends the recording before the function returns, so callers can read a
      // complete file. The digest is taken inside it, right after the last step.
      TDemoGame demo;
      StartLevel();
      bool gameOver = false;
      int32_t shots = 0;
      // gameOver does not end the loop, so the recording has exactly `steps` steps; tests rely on
      // that when they compare the count or index a certain step.
      for (int step = 0; step < steps; ++step) {
        // All keys are let go before each step, so what keysAt returns is the full set of keys
        // held in that step, and a key stays down only if it is named again.
        ReleaseAllKeys();
        for (int code : keysAt(step)) SetKey(code, true);
        LogicStep(gameOver, shots);
      }
      digest = GameDigest();
    }
    Players = 1;
    // Cleared so that games run after this one are not recorded over or beside it.
    DemoOptions.RecordPath.clear();
    return digest;
  }

  // Plays the demo through and returns the digest of its end, to be compared with the one from
  // RecordGame. The digest is taken while the characters still exist; then both lists are emptied
  // for the next run. Without `draw` nothing is drawn.
  static uint64_t TimedDigest(const TDemo& demo, void (*draw)() = nullptr) {
    TCapturedOutput grid;
    RunTimedDemo(demo, draw);
    const uint64_t digest = GameDigest();
    PlayerList.reset();
    EnemyList.reset();
    return digest;
  }

  TFakeData Data;
  TLevelHarness Level;
  BITMAP* SavedTiles;
  BitmapPtr Tiles;
  TScratch Scratch;
};

// Walks, strikes, pauses with P twice, and player 2 joins halfway with his keypad 7.
std::vector<int> ScriptedKeys(int step) {
  std::vector<int> keys;
  // Six phases of 150 steps, so a game of 900 steps goes through the table of walks once.
  const int phase = step / 150;
  static const int walks[] = {KEY_D, KEY_S, KEY_A, KEY_W, KEY_D, KEY_S};
  keys.push_back(walks[phase % 6]);
  if (step % 40 < 5) keys.push_back(KEY_T);
  // P is held for two steps from 300 and again from 420, so the game is paused at the first press
  // and goes on at the second, 120 steps later.
  if (step == 300 || step == 301 || step == 420 || step == 421) keys.push_back(KEY_P);
  if (step >= 500 && step < 510) keys.push_back(KEY_7_PAD);
  // Player 2 walks up in steps 511 to 599, left in 600 to 749 and up again in 750 to 899.
  if (step > 510) keys.push_back(step % 300 < 150 ? KEY_LEFT : KEY_UP);
  return keys;
}

// Global because RunTimedDemo takes a plain function pointer for the drawing, which can't carry a
// bitmap of its own.
BitmapPtr Canvas;
void DrawIntoCanvas() { ComposeFrame(Canvas.get()); }

TEST_F(DemoGame, ARecordedGamePlaysBackToTheSameEndDrawnOrNot) {
  const fs::path path = Scratch / "game.zvd";
  const uint64_t live = RecordGame(path, 900, 1, ScriptedKeys);
  const TDemo demo = ReadDemo(path.string());
  ASSERT_EQ(demo.Problem, "");
  ASSERT_EQ(demo.Steps.size(), 900u);
  // The keys of ScriptedKeys have to turn up at the same index in the recording: P at step 300,
  // and keypad 7 at step 500 as player 2's blow.
  EXPECT_TRUE(demo.Steps[300].Input.PauseToggled);
  EXPECT_TRUE(demo.Steps[500].Input.Players[1].Attack);
  EXPECT_EQ(TimedDigest(demo), live);
  // From here the same demo is played with drawing. If composing a frame changed anything the
  // logic depends on, such as its random draws, the digest would part from the live one.
  Canvas.reset(create_bitmap(PICTURE_W, PICTURE_H));
  InitLight();
  // Drawn by every set of plain loops this processor runs, and by Allegro's own blenders.
  const TPixelLoops saved = PixelLoops;
  for (int loops = 0; loops <= static_cast<int>(WidestPixelLoops()); ++loops) {
    PixelLoops = static_cast<TPixelLoops>(loops);
    EXPECT_EQ(TimedDigest(demo, DrawIntoCanvas), live) << "loops " << loops;
  }
  PixelLoops = saved;
  AllegroBlending = true;
  EXPECT_EQ(TimedDigest(demo, DrawIntoCanvas), live) << "Allegro's blenders";
  AllegroBlending = false;
  FreeLight();
  Canvas.reset();
  // Another seed is another game.
  TDemo other = demo;
  // XOR with a constant that is not zero gives a different state whatever the recorded one was.
  other.Header.RandomState ^= 0x5A5A5A5Au;
  EXPECT_NE(TimedDigest(other), live);
}

// Zero is a valid voice number; Allegro's play_sample reports that it found no voice with -1.
int EveryStartFindsAVoice(const SAMPLE*, int, int, int, int) { return 0; }

// With a sound card every start takes a voice and holds its sample back while it plays; the
// silent playback, whose starts find none, must end alike.
TEST_F(DemoGame, AGameRecordedWithSoundPlaysBackAlikeWithout) {
  const TSampleStart saved = StartSample;
  StartSample = EveryStartFindsAVoice;
  const uint64_t live = RecordGame(Scratch / "loud.zvd", 900, 1, ScriptedKeys);
  // Put back before the playback, so that only the recording had voices to give.
  StartSample = saved;
  const TDemo demo = ReadDemo((Scratch / "loud.zvd").string());
  ASSERT_EQ(demo.Problem, "");
  EXPECT_EQ(TimedDigest(demo), live);
}

TEST_F(DemoGame, EveryPartOfTheInputCountsInThePlayback) {
  const fs::path path = Scratch / "game.zvd";
  const uint64_t live = RecordGame(path, 900, 1, ScriptedKeys);
  const TDemo demo = ReadDemo(path.string());
  // The unchanged demo has to reach the live digest first; otherwise a different digest below
  // would prove nothing about the part left out.
  ASSERT_EQ(TimedDigest(demo), live);
  using TChange = void (*)(TDemoStep&);
  const std::map<std::string, TChange> changes = {
      {"pause toggles left out", [](TDemoStep& s) { s.Input.PauseToggled = false; }},
      {"player 2 left out", [](TDemoStep& s) { s.Input.Players[1] = TPlayerCommand(); }},
      {"no blows", [](TDemoStep& s) { s.Input.Players[0].Attack = false; }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh copy for each change, so that the parts left out don't add up.
    TDemo changed = demo;
    for (TDemoStep& step : changed.Steps) change(step);
    EXPECT_NE(TimedDigest(changed), live) << what;
  }
}

TEST_F(DemoGame, TwoPlayersFromTheStartPlayBackAsTwo) {
  const fs::path path = Scratch / "two.zvd";
  const uint64_t live = RecordGame(path, 600, 2, [](int step) {
    return std::vector<int>{step < 300 ? KEY_D : KEY_S, step < 200 ? KEY_RIGHT : KEY_DOWN};
  });
  TDemo demo = ReadDemo(path.string());
  ASSERT_EQ(demo.Header.Players, 2);
  EXPECT_EQ(TimedDigest(demo), live);
  // The steps stay as they were, player 2's included, so a different end comes from the header's
  // count alone.
  demo.Header.Players = 1;
  EXPECT_NE(TimedDigest(demo), live);
}

TEST_F(DemoGame, TheSecondGameOfARunGoesToItsOwnFile) {
  RecordGame(Scratch / "run.zvd", 50, 1, [](int) { return std::vector<int>{KEY_D}; });
  RecordGame(Scratch / "run.zvd", 60, 1, [](int) { return std::vector<int>{KEY_A}; });
  // A new path begins without a number again: this is the third game of the test, yet its file is
  // "other.zvd".
  RecordGame(Scratch / "other.zvd", 70, 1, [](int) { return std::vector<int>{KEY_W}; });
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(Scratch.Folder)) {
    made.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order. After sorting, "run-2.zvd" comes before
  // "run.zvd" because '-' is lower than '.'.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"other.zvd", "run-2.zvd", "run.zvd"}));
  EXPECT_EQ(ReadDemo((Scratch / "run.zvd").string()).Steps.size(), 50u);
  EXPECT_EQ(ReadDemo((Scratch / "run-2.zvd").string()).Steps.size(), 60u);
  EXPECT_EQ(ReadDemo((Scratch / "other.zvd").string()).Steps.size(), 70u);
}

// The playback in the game loop: the player's own pause holds it without using up a step,
// and the recorded pause plays as recorded.
TEST_F(DemoGame, APlaybackHeldByThePlayerGoesOnWhereItStood) {
  const fs::path path = Scratch / "game.zvd";
  const uint64_t live = RecordGame(path, 900, 1, ScriptedKeys);
  const TDemo demo = ReadDemo(path.string());
  SeedRandom(1);  // the playback sets the generator itself
  TCapturedOutput grid;
  NewGameLists(demo.Header.Players);
  RestartPause();
  // The playback is given by pointer, so `demo` has to live as long as it is set; the fixture's
  // destructor takes it away.
  SetPlayback(&demo);
  TDemoGame game;
  StartLevel();
  bool gameOver = false;
  int32_t shots = 0;
  int steps = 0;
  // The end of the recording sets gameOver; the bound of 5000 stops the test if that never
  // happens.
  for (; steps < 5000 && !gameOver; ++steps) {
    ReleaseAllKeys();
    // P held down from step 100 to 105 and 2000 to 2005: a hold of about 1900 steps. The
    // player's walking keys do nothing.
    if ((steps >= 100 && steps < 105) || (steps >= 2000 && steps < 2005)) SetKey(KEY_P, true);
    SetKey(KEY_A, true);
    LogicStep(gameOver, shots);
    if (steps == 1000) {
      EXPECT_TRUE(PlaybackHeld());
    }
  }
  EXPECT_TRUE(gameOver);
  EXPECT_FALSE(PlaybackHeld());
  // Steps 0 to 99 play the first 100 recorded steps, 100 to 1999 are held, and the other 800
  // follow from 2000 on: 2800 calls for 900 recorded steps.
  EXPECT_EQ(steps, 900 + 1900);
  EXPECT_EQ(GameDigest(), live);
}

// The stored recordings of real games: their digests hold with the stand-in pictures and
// samples of the unit tests too, so no picture or sample size reaches the logic.
TEST_F(DemoGame, TheStoredRecordingsEndAsStoredWithOtherArt) {
  const fs::path folder = fs::path(ZARVEDEL_SOURCE_DIR) / "tests" / "demos";
  std::ifstream list(folder / "digests.txt");
  ASSERT_TRUE(list) << folder;
  std::string name, digest;
  int count = 0;
  // Name and digest are read as words, so a recording's file name can't contain a space.
  while (list >> name >> digest) {
    const TDemo demo = ReadDemo((folder / name).string());
    ASSERT_EQ(demo.Problem, "") << name;
    TCapturedOutput grid;
    RunTimedDemo(demo, nullptr);
    // Sixteen hexadecimal digits for the 64 bits and the closing zero. The leading zeros matter,
    // because the digest is compared as text.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(GameDigest()));
    EXPECT_EQ(text, digest) << name;
    // The file's name chooses the further checks: "pauses" asks for the second run here and
    // "fight" for the dead heroes below.
    if (name.find("pauses") != std::string::npos) {
      // Its pauses and focus losses count: without them it ends elsewhere.
      PlayerList.reset();
      EnemyList.reset();
      TDemo unpaused = demo;
      int toggles = 0;
      for (TDemoStep& step : unpaused.Steps) {
        toggles += step.Input.PauseToggled + step.Input.FocusLost;
        step.Input.PauseToggled = step.Input.FocusLost = false;
      }
      // Shows that the recording does hold pauses and focus losses; without any, the changed copy
      // would equal the original.
      EXPECT_GE(toggles, 6) << name;
      TCapturedOutput again;
      RunTimedDemo(unpaused, nullptr);
      std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(GameDigest()));
      EXPECT_NE(text, digest) << name << " without its pauses";
    }
    if (name.find("fight") != std::string::npos) {
      // Looks at the characters the playback left behind, so it has to come before the lists are
      // emptied.
      for (const TCharacterActor* hero : TLevelHarness::Characters()) {
        if (hero->Kind == KIND_PLAYER) {
          EXPECT_EQ(hero->State, STATE_DEAD) << name;
        }
      }
    }
    PlayerList.reset();
    EnemyList.reset();
    ++count;
  }
  // A list that is empty or cut short would otherwise pass with little or nothing checked.
  EXPECT_GE(count, 4);
}

}  // namespace
