// The game loop: a level built, then logic at 100 steps a second and a frame whenever it caught up.
#include "main/game.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#ifdef ZARVEDEL_FRAME_STATS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#endif

#include "actors/actor.h"
#include "actors/player.h"
#include "actors/usrInput.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "main/signals.h"
#include "main/startup.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

std::unique_ptr<TActorList> PlayerList;
std::unique_ptr<TActorList> EnemyList;
TKeyPress ScreenshotKey(KEY_F12);
bool Paused = false;

namespace {

TKeyPress PauseKey(KEY_P);
TKeyPress BreakKey(KEY_PAUSE);
TKeyPress PadPauseButton;
// Set on Allegro's thread, taken by the next logic step on the main thread.
std::atomic<bool> FocusLost{false};
// Whether the pause screen is drawn over the last frame already.
bool PauseShown = false;

// Every key counts as let go: the release of a key held when the focus went never comes.
void ReleaseEveryKey() {
  for (int code = 0; code < KEY_MAX; ++code) key[code] = 0;
}

// All three are asked in every step, so that each of them sees its own releases.
bool PausePressed() {
  const bool p = PauseKey.Pressed();
  const bool pauseKey = BreakKey.Pressed();
  bool padHeld = false;
  if (GamepadInput) {
    // The knight asks no direction while paused, so the pad is read here too.
    GamepadInput->Poll();
    padHeld = GamepadInput->IsButtonPressed(BUTTON_PAUSE);
  }
  const bool pad = PadPauseButton.Seen(padHeld);
  return p || pauseKey || pad;
}

constexpr int PANEL_X = 10;
constexpr int PANEL_Y = 420;
constexpr int PANEL_SPACING = 30;

bool FileExists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;  // a dangling link still takes the name
}

// Both lists go, heroes first, however the game ends.
struct TListsRelease {
  ~TListsRelease() {
    PlayerList.reset();
    EnemyList.reset();
  }
};

#ifdef ZARVEDEL_FRAME_STATS
// The stats build (bench/measure_running.py reads it) appends each game's logic steps, frames
// and length to the file named by ZARVEDEL_STATS_FILE when the game ends.
struct TFrameStats {
  long Steps = 0, Frames = 0;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  void Step() { ++Steps; }
  void Frame() { ++Frames; }
  ~TFrameStats() {
    const char* path = std::getenv("ZARVEDEL_STATS_FILE");
    FILE* out = path ? std::fopen(path, "a") : nullptr;
    if (!out) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    std::fprintf(out, "game steps %ld frames %ld ms %lld\n", Steps, Frames,
                 static_cast<long long>(ms.count()));
    std::fclose(out);
  }
};
#else
struct TFrameStats {
  void Step() {}
  void Frame() {}
};
#endif

// The picture is made in memory and written in one go. Allegro's own file writer, once a
// write fails (a full disk), tries again for every byte that follows and stalls the game
// for seconds; this way a failed write fails at once, and its remains are removed.
long AppendBytes(const void* data, long n, void* out) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(out);
  const auto* p = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), p, p + n);
  return n;
}
int AppendByte(int c, void* out) {
  static_cast<std::vector<unsigned char>*>(out)->push_back(static_cast<unsigned char>(c));
  return c;
}
int NoRead(void*) { return EOF; }
int NoUnread(int, void*) { return EOF; }
long NoReadBlock(void*, long, void*) { return 0; }
int NoSeek(void*, int) { return -1; }
int NoError(void*) { return 0; }
const PACKFILE_VTABLE MEMORY_WRITER = {NoError, NoRead, NoUnread, NoReadBlock, AppendByte,
                                       AppendBytes, NoSeek, NoError, NoError};

void WritePicture(const std::string& name, BITMAP* picture) {
  std::vector<unsigned char> bytes;
  PACKFILE* memory = pack_fopen_vtable(&MEMORY_WRITER, &bytes);
  if (!memory) return;
  const int failed = save_pcx_pf(memory, picture, nullptr);
  pack_fclose(memory);
  if (failed || bytes.empty()) return;
  // A name taken since it was found free is not overwritten either.
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (file < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (close(file) != 0 || done < bytes.size()) unlink(name.c_str());
}

TPlayerActor* HeroAt(int index) {
  if (!PlayerList || index < 0 || index >= PlayerList->Count()) return nullptr;
  return dynamic_cast<TPlayerActor*>(PlayerList->At(index));
}

}  // namespace

void StartLevel() {
  BuildTileSet(TileSetBitmap);
  GenerateLevel();
}

void TakeScreenshot(int32_t& counter) {
  constexpr int32_t LAST = std::numeric_limits<int32_t>::max();
  // Earlier games' pictures are kept: the first free number from the counter on is taken.
  std::string name = "shoot" + std::to_string(counter) + ".pcx";
  while (FileExists(name) && counter < LAST) {
    ++counter;
    name = "shoot" + std::to_string(counter) + ".pcx";
  }
  if (screen) WritePicture(name, screen);
  if (counter < LAST) ++counter;
  // The time spent writing does not hurry the game afterwards.
  TickCount = 1;
}

bool TKeyPress::Pressed() { return Seen(key[Code] != 0); }

bool TKeyPress::Seen(bool held) {
  if (!held) {
    // Under the X server's key repeat a held key can read as up for a step or more, when the
    // release half of a repeat reaches Allegro apart from its press; only a key that stays up
    // for a while has been let go.
    if (++UpSteps >= RELEASE_STEPS) WasHeld = false;
    return false;
  }
  UpSteps = 0;
  const bool pressed = !WasHeld;
  WasHeld = true;
  return pressed;
}

void UpdatePass(TActorList& list) {
  const int count = list.Count();
  bool sawEmpty = false;
  for (int i = 0; i < count && i < list.Count(); ++i) {
    if (TActor* actor = list.At(i)) {
      actor->Update();
    } else {
      sawEmpty = true;
    }
  }
  if (sawEmpty) list.Pack();
}

void NoteFocusLost() { FocusLost = true; }

void LogicStep(bool& gameOver, int32_t& screenshotCounter) {
  if (key[KEY_ESC]) gameOver = true;
  if (ScreenshotKey.Pressed()) TakeScreenshot(screenshotCounter);
  if (PausePressed()) {
    Paused = !Paused;
    // No catch-up for the time spent paused.
    if (!Paused) TickCount = 1;
  }
  if (FocusLost.exchange(false)) {
    ReleaseEveryKey();
    Paused = true;
  }
  if (Paused) return;
  if (PlayerList) UpdatePass(*PlayerList);
  if (EnemyList) UpdatePass(*EnemyList);
}

void ComposeFrame(BITMAP* target) {
  int32_t x = 0;
  int32_t y = 0;
  if (TPlayerActor* torchMan = HeroAt(1)) torchMan->CameraOrigin(x, y);
  DrawMap(target, x, y);
  DrawLight(target, x, y);
  DrawSprites(target, x, y);
  const int count = PlayerList ? PlayerList->Count() : 0;
  for (int i = 0; i < count; ++i) {
    if (TPlayerActor* hero = HeroAt(i)) {
      hero->DrawStatus(target, PANEL_X, PANEL_Y + PANEL_SPACING * i);
    }
  }
}

void DrawPauseScreen(BITMAP* target) {
  set_trans_blender(0, 0, 0, 128);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  rectfill(target, 0, 0, target->w - 1, target->h - 1, makecol(0, 0, 0));
  solid_mode();
  const int x = target->w / 2;
  const int y = target->h / 2;
  const int white = makecol(255, 255, 255);
  textout_centre_ex(target, font, "Paused", x, y - 12, white, -1);
  textout_centre_ex(target, font, "P to go on, Esc to leave", x, y + 4, white, -1);
}

void DrawFrame() {
  if (Paused) {
    // The last frame of play is still in the back buffer; it is dimmed once per pause.
    if (!PauseShown) DrawPauseScreen(BackBuffer.get());
    PauseShown = true;
  } else {
    PauseShown = false;
    ComposeFrame(BackBuffer.get());
  }
  Flip();
}

void RunGameLoop(int32_t& screenshotCounter, const std::function<void()>& drawFrame) {
  bool gameOver = false;
  TFrameStats stats;
  do {
    // Logic catches up tick by tick before anything is drawn.
    do {
      LogicStep(gameOver, screenshotCounter);
      stats.Step();
    } while (TickCount.fetch_sub(1) - 1 >= 1);
    drawFrame();
    stats.Frame();
    while (TickCount.load() < 1) rest(1);
  } while (!gameOver && !QuitRequested());
}

void NewGameLists() {
  PlayerList = std::make_unique<TActorList>();
  auto knight = std::make_unique<TKnight>();
  auto torchMan = std::make_unique<TTorchMan>();
  torchMan->Leader = knight.get();
  PlayerList->Append(std::move(knight));
  PlayerList->Append(std::move(torchMan));
  EnemyList = std::make_unique<TActorList>();
}

void PlayGame() {
  FadeOut(8);
  TListsRelease release;
  NewGameLists();
  int32_t screenshotCounter = 0;
  ScreenshotKey.Reset();
  Paused = false;
  PauseShown = false;
  FocusLost = false;
  PauseKey.Reset();
  BreakKey.Reset();
  PadPauseButton.Reset();
  StartLevel();
  // The first step runs at once; the ticks spent building the level are dropped.
  TickCount = 1;
  RunGameLoop(screenshotCounter, DrawFrame);
}
