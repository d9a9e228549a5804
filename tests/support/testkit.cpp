// Shared helpers for the headless tests and the benchmarks.
#include "testkit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "actors/actor.h"
#include "data/data.h"
#include "main/config.h"

// Puts process-wide state (Allegro, the data path, the random source, the data globals, the key
// array) into a known condition for a test. The helper objects set their part up in the
// constructor and undo it in the destructor, so their scopes must nest. TFakeData calls this
// function itself before it creates bitmaps. The flag is set only after a successful install, so a
// failed one throws and is tried again by the next call.
void EnsureHeadlessAllegro() {
  static bool installed = false;
  if (installed) return;
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    throw std::runtime_error("Can't install Allegro for the tests");
  }
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
  installed = true;
}

TScratchDataFolder::TScratchDataFolder(const std::string& tag) : SavedPath(DataPath) {
  std::string pattern = "/tmp/zarvedel-" + tag + "-XXXXXX";
  // mkdtemp overwrites the X's in place, so afterwards the pattern holds the real folder name. A
  // throw here leaves DataPath untouched.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Can't make " + pattern);
  Folder = pattern;
  DataPath = Folder.string() + "/";
}

TScratchDataFolder::~TScratchDataFolder() {
  UnloadData();
  DataPath = SavedPath;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(Folder, ignored);
}

TScriptedRandom::TScriptedRandom() : Previous(SetRandomSource(this)) {}

// Delegating installs the source first; the destructor then puts the previous one back even if
// Push throws.
TScriptedRandom::TScriptedRandom(std::initializer_list<int32_t> draws) : TScriptedRandom() {
  Push(draws);
}

TScriptedRandom::~TScriptedRandom() { SetRandomSource(Previous); }

void TScriptedRandom::Push(std::initializer_list<int32_t> draws) {
  Draws.insert(Draws.end(), draws.begin(), draws.end());
}

std::string TScriptedRandom::RunOutMessage() const {
  std::string message = "the scripted random source ran out at draw " +
                        std::to_string(Asked.size()) + ", Random(" + std::to_string(Asked.back()) +
                        "); the draws asked for so far:";
  // The last few are enough to tell which decision it was.
  const size_t shown = 12;
  // With 15 draws asked for, first is 3: " ..." is added, then the last 12.
  const size_t first = Asked.size() > shown ? Asked.size() - shown : 0;
  if (first > 0) message += " ...";
  for (size_t i = first; i < Asked.size(); ++i) message += " " + std::to_string(Asked[i]);
  return message;
}

int32_t TScriptedRandom::Next(int32_t n) {
  // Recorded before the empty check, because RunOutMessage reads Asked.back().
  Asked.push_back(n);
  if (Draws.empty()) {
    Exhausted = true;
    throw TScriptRunOut(RunOutMessage());
  }
  const int32_t draw = Draws.front();
  Draws.pop_front();
  // Only flagged: the draw is still returned unchanged, so Next(6) with 6 scripted gives 6.
  if (draw < 0 || draw >= n) OutOfRange = true;
  return draw;
}

int TFakeData::FrameColour(int direction, int column) {
  return makecol(20 + direction * 25, 20 + column * 25, 200);
}
int TFakeData::PanelEmptyColour() { return makecol(40, 40, 40); }
int TFakeData::PanelFullColour() { return makecol(200, 0, 0); }

TFakeData::TFakeData(int frameSize, int sampleLength) {
  EnsureHeadlessAllegro();
  BitmapPtr sheet(create_bitmap(8 * frameSize, 8 * frameSize));
  for (int d = DIR_W; d <= DIR_SW; ++d) {
    for (int c = 0; c < 8; ++c) {
      // rectfill includes both corners, hence the -1. With 16-pixel frames, d = 2 and c = 3 fill x
      // 48..63, y 16..31.
      rectfill(sheet.get(), c * frameSize, (d - 1) * frameSize, (c + 1) * frameSize - 1,
               d * frameSize - 1, FrameColour(d, c));
    }
  }
  PlayerPictures = std::make_unique<TCharacterPictureList>(sheet.get());
  TorchManPictures = std::make_unique<TCharacterPictureList>(sheet.get());
  MonsterPictures[MONSTER_SKELETON] = std::make_unique<TCharacterPictureList>(sheet.get());
  MonsterPictures[MONSTER_ZOMBIE] = std::make_unique<TCharacterPictureList>(sheet.get());

  Empty.reset(create_bitmap(31, 27));
  Full.reset(create_bitmap(31, 27));
  clear_to_color(Empty.get(), PanelEmptyColour());
  clear_to_color(Full.get(), PanelFullColour());
  // One pair for both heroes, as in a gui.dat that holds only the shared pair.
  PanelEmpty = TorchPanelEmpty = Empty.get();
  PanelFull = TorchPanelFull = Full.get();

  for (int i = 0; i < 13; ++i) {
    SAMPLE* sample = create_sample(8, 0, 22050, sampleLength);
    if (sample == nullptr) throw std::runtime_error("Can't make the stand-in samples.");
    // 128 is the midpoint of unsigned 8-bit samples, so this is silence.
    std::memset(sample->data, 128, sampleLength);
    Samples.push_back(sample);
  }
  // Each set takes four consecutive samples: bases 0, 4 and 8 use up 0..11, leaving 12 for the
  // torch-bearer's pain.
  auto set = [this](int base) {
    TSampleSet s;
    s.Swing = Samples[base];
    s.Parry = Samples[base + 1];
    s.Alert = Samples[base + 2];
    s.Pain = Samples[base + 3];
    return s;
  };
  PlayerSounds = set(0);
  MonsterSounds[MONSTER_SKELETON] = set(4);
  MonsterSounds[MONSTER_ZOMBIE] = set(8);
  TorchManSounds = PlayerSounds;
  TorchManSounds.Pain = Samples[12];
}

// Empties the globals rather than restoring earlier values, and does so before the samples and
// panels they point to are freed.
TFakeData::~TFakeData() {
  PlayerPictures.reset();
  TorchManPictures.reset();
  MonsterPictures[MONSTER_SKELETON].reset();
  MonsterPictures[MONSTER_ZOMBIE].reset();
  PanelEmpty = PanelFull = TorchPanelEmpty = TorchPanelFull = nullptr;
  PlayerSounds = MonsterSounds[MONSTER_SKELETON] = MonsterSounds[MONSTER_ZOMBIE] = TSampleSet{};
  TorchManSounds = TSampleSet{};
  for (SAMPLE* sample : Samples) destroy_sample(sample);
}

void SetKey(int code, bool down) { key[code] = down ? 1 : 0; }

// A key set down stays down until written again, so without this it carries over into the next
// test.
void ReleaseAllKeys() {
  for (int i = 0; i < KEY_MAX; ++i) key[i] = 0;
}
