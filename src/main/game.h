// The game loop: one game is one generated level, played at 100 logic steps a second until Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "actors/usrInput.h"

class TActorList;
struct BITMAP;

// PlayerList and EnemyList (actors/actor.h) exist only while PlayGame runs.

// Where each player's command arrives in every logic step: 0 the knight's, 1 the
// torch-bearer's. The heroes are given their entry when a game's lists are made.
extern TPlayerCommand PlayerCommands[MAX_PLAYERS];
// True once player 2 drives the torch-bearer, from the game's start or from his joining, to
// the game's end.
bool SecondPlayerPlays();
// Logic steps the line "Player 2 carries the torch" still shows for, after he joined.
extern int32_t JoinMessageSteps;
constexpr int32_t JOIN_MESSAGE_STEPS = 200;

// Called by the main sequence when the title screen asks for a game; returns after Esc, or
// after a signal that ends the program.
void PlayGame();
// A new game's lists: a knight (0) and a torch-bearer (1), and no monsters yet. With one player
// the torch-bearer follows the knight until player 2 joins; with two, player 2 drives him from
// the start. Called by PlayGame before the level is built, and by whatever builds a level
// without a game.
void NewGameLists(int players = 1);
// Builds the tile set and generates a fresh level. Called by PlayGame at the start of a game.
void StartLevel();
// The F12 action: writes the picture last shown to the first free "shoot<N>.pcx" (".png" with
// ScreenshotFormat png) from `counter` on, at 640 x 480 whatever the scale.
void TakeScreenshot(int32_t& counter);

// A key that acts once per press. While a key is held the X server repeats it as a release and
// a press at the same moment; Allegro drops the release and sets the key's entry in key[] again
// for the press. Clearing the entry cannot tell a repeat from a new press, so only the change
// from released to held counts. Asked once per logic step.
class TKeyPress {
 public:
  // With `withAlt`, the key counts as held only together with Alt or AltGr (Alt+Enter; for
  // KEY_ENTER the keypad's Enter counts too).
  explicit TKeyPress(int code = 0, bool withAlt = false) : Code(code), WithAlt(withAlt) {}
  // True on the first step the key is found held, then false until it has been seen released
  // for RELEASE_STEPS steps in a row (50 ms: far shorter than a player lets go between taps).
  bool Pressed();
  // The same for a button whose state the caller read: `held` now.
  bool Seen(bool held);
  // Forgets what was seen: the next step that finds the key held counts as a press.
  void Reset() { WasHeld = false; }
  // Held as Seen last judged it: from the first step found held until RELEASE_STEPS steps up
  // in a row, so a repeat's moment up does not count as let go.
  bool StillHeld() const { return WasHeld; }
  // Starts afresh from the key as it is now: a key already held (F12 kept down from the end of
  // one game into the next) is no press until it has been let go.
  void Restart() { Restart(Held()); }
  // The same for a button whose state the caller read.
  void Restart(bool held);

  static constexpr int RELEASE_STEPS = 5;

 private:
  bool Held() const;
  int Code;
  bool WithAlt;
  bool WasHeld = false;
  int UpSteps = 0;
};
// F12 and Alt+Enter; LogicStep asks them, PlayGame restarts them at the start of every game.
extern TKeyPress ScreenshotKey;
extern TKeyPress DisplaySwitchKey;

// The pause of a game. P, the Pause key or the pad's pause button turns it on and off, losing
// the keyboard focus turns it on; while it is on no actor is updated and the screen shows the
// last frame dimmed under the pause lines. Cleared by PlayGame at the start of every game.
extern bool Paused;
// Starts the pause afresh for a new game: off, and P, Pause or the pad's pause button already
// held (kept down from the game before) is no press until it has been let go. A focus loss
// noted since the key that started the game is kept. Called by PlayGame.
void RestartPause();
// Called by Allegro's display-switch callback, on Allegro's own thread, when the window loses
// the keyboard focus; the next logic step pauses the game and lets go of every key.
void NoteFocusLost();
// Drops a focus loss noted so far. Called by the title and error screens as they take a key:
// a loss before the key that starts a game does not pause it, one after it does.
void ForgetFocusLoss();
// Called after each change of the display (Alt+Enter) on the screens and in play: the focus
// loss the change itself causes soon after is no pause.
void NoteDisplaySwitched();
// Dims `target` and writes "Paused" and how to go on over its middle. Called by DrawFrame in
// the first frame of a pause, over the last frame of play.
void DrawPauseScreen(BITMAP* target);

// Told each game's logic steps, frames and length in milliseconds when RunGameLoop returns;
// none in the game itself. The stats build (bench/stats) sets it for bench/measure_running.py.
using TGameCountsNote = void (*)(long steps, long frames, long long milliseconds);
extern TGameCountsNote NoteGameCounts;

// The pieces of PlayGame, apart so that the loop runs with any actors and any frame drawing.
// One update pass over `list`: each present entry in order, then the empty ones packed away.
void UpdatePass(TActorList& list);
// Everything one logic step takes from outside the game: each player's command and whether the
// pause was toggled or the focus lost. Live play reads it from the devices; a recorded game
// stores it.
struct TStepInput {
  TPlayerCommand Players[MAX_PLAYERS];
  bool PauseToggled = false;
  bool FocusLost = false;
};
// Reads this step's input: both players' devices, the pause keys and buttons, a focus loss
// (unless it came with a display switch). Called by LogicStep once a step, paused or not.
TStepInput ReadStepInput();
// Plays one step's input: a pause toggle or a focus loss (which also lets go of every key),
// then, unless paused, the commands handed to the heroes, player 2's joining on his attack
// button, and the update passes, heroes first. Called by LogicStep.
void ApplyStep(const TStepInput& input);
// One logic step: Esc sets `gameOver`, a press of F12 takes a screenshot, Alt+Enter switches
// between full screen and a window, a press of a pause key or a lost focus pauses or goes on,
// then, unless paused, heroes, then monsters. A screenshot, a switch and going on drop the
// ticks that passed meanwhile. The step's input goes through DemoStep (main/demo.h) on its way:
// recorded, or replaced by a recorded one.
void LogicStep(bool& gameOver, int32_t& screenshotCounter);
// Draws one frame from the torch-bearer's camera into `target`: map, light, sprites, then each
// hero's panel. Called by DrawFrame, and by the tests and benchmarks on memory bitmaps.
void ComposeFrame(BITMAP* target);
// Composes one frame into BackBuffer and shows it; while paused shows the pause screen.
void DrawFrame();
// Runs logic steps while ticks are pending, `drawFrame` once caught up, then rests 1 ms at a
// time until the next tick; returns after the frame and wait that follow Esc, or those that
// follow a signal asking the program to end.
void RunGameLoop(int32_t& screenshotCounter, const std::function<void()>& drawFrame);
