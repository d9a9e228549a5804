// The game loop: a level built, then logic at 100 steps a second and a frame whenever it caught up.
#include "main/game.h"

#include <allegro.h>

#include <cstdio>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/player.h"
#include "actors/usrInput.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/screenshot.h"
#include "main/config.h"
#include "main/demo.h"
#include "main/options.h"
#include "main/signals.h"
#include "main/startup.h"
#include "platform/files.h"
#include "platform/input.h"
#include "world/dungeon.h"
#include "world/sprites.h"
#include "world/tilemap.h"

TKeyPress ScreenshotKey(KEY_F12);
TGameCountsNote NoteGameCounts = nullptr;
TKeyPress DisplaySwitchKey(KEY_ENTER, true);
bool Paused = false;
TPlayerCommand PlayerCommands[MAX_PLAYERS];
int32_t JoinMessageSteps = 0;

namespace {

TKeyPress PauseKey(KEY_P);
// Allegro's X11 driver reports Pause as a toggle: down from one press until the next, which
// reads as the key going up. So each change of its state is one press.
bool BreakKeyWasDown = false;
TKeyPress PadPauseButton;
TKeyPress TorchButton;
TKeyPress ControlsKey(KEY_F1);
// Set on Allegro's thread, taken by the next logic step on the main thread.
std::atomic<bool> FocusLost{false};
// Changing the display takes the focus from the old window or screen; the desktop hands it to
// the new one a moment later. A loss noted that soon after an Alt+Enter is not the player's.
constexpr auto SWITCH_FOCUS_GRACE = std::chrono::seconds(1);
std::chrono::steady_clock::time_point DisplaySwitchedAt;
// Whether the pause screen is drawn over the last frame already.
bool PauseShown = false;

bool BreakKeyChanged() {
  const bool down = KeyHeld(KEY_PAUSE);
  const bool changed = down != BreakKeyWasDown;
  BreakKeyWasDown = down;
  return changed;
}

// All three are asked in every step, so that each of them sees its own releases.
bool PausePressed() {
  const bool p = PauseKey.Pressed();
  const bool pauseKey = BreakKeyChanged();
  const bool pad = PadPauseButton.Seen(PadPauseHeld());
  return p || pauseKey || pad;
}

constexpr int PANEL_X = 10;
constexpr int PANEL_Y = 420;
constexpr int PANEL_SPACING = 30;

// Both lists go, heroes first, however the game ends.
struct TListsRelease {
  ~TListsRelease() {
    PlayerList.reset();
    EnemyList.reset();
  }
};

// One game's logic steps and frames, handed to NoteGameCounts however the loop is left.
struct TFrameStats {
  long Steps = 0, Frames = 0;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  void Step() { ++Steps; }
  void Frame() { ++Frames; }
  ~TFrameStats() {
    if (!NoteGameCounts) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    NoteGameCounts(Steps, Frames, static_cast<long long>(ms.count()));
  }
};

// A frame shows whichever heroes there are: none where the level builder's RequireHero throws.
TPlayerActor* FindHero(int index) {
  if (!PlayerList || index < 0 || index >= PlayerList->Count()) return nullptr;
  return dynamic_cast<TPlayerActor*>(PlayerList->At(index));
}

TTorchMan* FindTorchMan() { return dynamic_cast<TTorchMan*>(FindHero(1)); }

void DrawJoinMessage(BITMAP* target) {
  textout_centre_ex(target, font, "Player 2 carries the torch", target->w / 2, 8,
                    makecol(255, 255, 255), -1);
}

}  // namespace

void StartLevel() {
  BuildTileSet(TileSetBitmap);
  GenerateLevel();
}

void TakeScreenshot(int32_t& counter) {
  constexpr int32_t LAST = std::numeric_limits<int32_t>::max();
  // Earlier games' pictures are kept: the first free number from the counter on is taken.
  const std::string extension = ScreenshotFormat == TScreenshotFormat::Png ? ".png" : ".pcx";
  std::string name = "shoot" + std::to_string(counter) + extension;
  while (NameTaken(name) && counter < LAST) {
    ++counter;
    name = "shoot" + std::to_string(counter) + extension;
  }
  SaveScreenshot(name);
  if (counter < LAST) ++counter;
}

bool TKeyPress::Held() const {
  if (!WithAlt) return KeyHeld(Code);
  // Either Enter, with either Alt key.
  const bool enter = KeyHeld(Code) || (Code == KEY_ENTER && KeyHeld(KEY_ENTER_PAD));
  return enter && (KeyHeld(KEY_ALT) || KeyHeld(KEY_ALTGR));
}

void TKeyPress::Restart(bool held) {
  WasHeld = held;
  UpSteps = 0;
}

bool TKeyPress::Pressed() { return Seen(Held()); }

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

void RestartPause() {
  Paused = false;
  PauseShown = false;
  PauseKey.Restart();
  BreakKeyWasDown = KeyHeld(KEY_PAUSE);
  PadPauseButton.Restart(PadPauseHeld());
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

void NoteFocusLost() {
  if (!WindowResizedWithin(SWITCH_FOCUS_GRACE)) FocusLost = true;
}

void ForgetFocusLoss() { FocusLost = false; }

void NoteDisplaySwitched() { DisplaySwitchedAt = std::chrono::steady_clock::now(); }

bool SecondPlayerPlays() {
  const TTorchMan* torchMan = FindTorchMan();
  return torchMan && torchMan->Driven;
}

TStepInput ReadStepInput() {
  TStepInput input;
  for (int32_t player = 1; player <= MAX_PLAYERS; ++player) {
    input.Players[player - 1] = ReadCommand(PlayerDevice(player));
  }
  // The raised torch is held, not tapped: under the X server's key repeat a held key reads up
  // for a step now and then, which would drop the ward for that step and let a blow through.
  TorchButton.Seen(input.Players[1].Attack);
  input.Players[1].Attack = TorchButton.StillHeld();
  input.PauseToggled = PausePressed();
  input.FocusLost = FocusLost.exchange(false) &&
                    std::chrono::steady_clock::now() - DisplaySwitchedAt > SWITCH_FOCUS_GRACE;
  return input;
}

void ApplyStep(const TStepInput& input) {
  if (input.PauseToggled) {
    Paused = !Paused;
    if (!Paused) TickCount = 1;
  }
  if (input.FocusLost) {
    // The release of a key held when the focus went never comes.
    LetGoOfEveryKey();
    BreakKeyWasDown = false;  // let go, as every key: no press
    Paused = true;
  }
  if (Paused) return;
  for (int i = 0; i < MAX_PLAYERS; ++i) PlayerCommands[i] = input.Players[i];
  if (JoinMessageSteps > 0) --JoinMessageSteps;
  TTorchMan* torchMan = FindTorchMan();
  if (torchMan && !torchMan->Driven && input.Players[1].Attack) {
    torchMan->TakeControl();
    JoinMessageSteps = JOIN_MESSAGE_STEPS;
  }
  if (PlayerList) UpdatePass(*PlayerList);
  if (EnemyList) UpdatePass(*EnemyList);
}

void LogicStep(bool& gameOver, int32_t& screenshotCounter) {
  if (KeyHeld(KEY_ESC)) gameOver = true;
  // Writing a picture, changing the display and a pause take many ticks; the ticks that pass
  // meanwhile are dropped, so the game does not hurry afterwards.
  bool dropTicks = false;
  const bool screenshot = ScreenshotKey.Pressed();
  if (screenshot) {
    TakeScreenshot(screenshotCounter);
    dropTicks = true;
  }
  if (DisplaySwitchKey.Pressed()) {
    SwitchDisplay();
    NoteDisplaySwitched();
    dropTicks = true;
  }
  // F1 in a pause shows every control; the paused picture comes back after it.
  if (ControlsKey.Pressed() && Paused) {
    ShowControls();
    dropTicks = true;
  }
  if (dropTicks) TickCount = 1;
  TStepInput input = ReadStepInput();
  if (DemoStep(input, screenshot, gameOver, screenshotCounter)) ApplyStep(input);
}

void ComposeFrame(BITMAP* target) {
  int32_t x = 0;
  int32_t y = 0;
  if (TPlayerActor* torchMan = FindHero(1)) torchMan->CameraOrigin(x, y);
  DrawMap(target, x, y);
  DrawLight(target, x, y);
  DrawSprites(target, x, y);
  const int count = PlayerList ? PlayerList->Count() : 0;
  for (int i = 0; i < count; ++i) {
    if (TPlayerActor* hero = FindHero(i)) {
      hero->DrawStatus(target, PANEL_X, PANEL_Y + PANEL_SPACING * i);
    }
  }
  if (JoinMessageSteps > 0) DrawJoinMessage(target);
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
  if (Paused || PlaybackHeld()) {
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
    } while (--TickCount > 0);
    drawFrame();
    stats.Frame();
    while (TickCount.load() < 1) rest(1);
  } while (!gameOver && !QuitRequested());
}

void NewGameLists(int players) {
  PlayerList = std::make_unique<TActorList>();
  for (TPlayerCommand& command : PlayerCommands) command = TPlayerCommand();
  JoinMessageSteps = 0;
  TorchButton.Reset();
  auto knight = std::make_unique<TKnight>(&PlayerCommands[0]);
  auto torchMan = std::make_unique<TTorchMan>(&PlayerCommands[1]);
  torchMan->Leader = knight.get();
  knight->Companion = torchMan.get();
  if (players == 2) torchMan->TakeControl();
  PlayerList->Append(std::move(knight));
  PlayerList->Append(std::move(torchMan));
  EnemyList = std::make_unique<TActorList>();
}

void PlayGame() {
  FadeOut(8);
  TListsRelease release;
  NewGameLists(Players);
  int32_t screenshotCounter = 0;
  ScreenshotKey.Restart();
  DisplaySwitchKey.Restart();
  ControlsKey.Restart();
  RestartPause();
  TDemoGame demo;
  StartLevel();
  // The first step runs at once; the ticks spent building the level are dropped.
  TickCount = 1;
  RunGameLoop(screenshotCounter, DrawFrame);
}
