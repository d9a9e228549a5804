// Recorded games: -record writes every game of the run, -playdemo plays one back at normal
// speed, -timedemo as fast as it goes and tells how fast and the digest of where it ended.
#pragma once

#include <cstdint>
#include <string>

#include "main/demo_format.h"

// What the command line asked for. Set by ReadDemoSwitches; the recorder and the playback read it.
struct TDemoOptions {
  std::string RecordPath;    // -record FILE: every game is recorded
  std::string PlaybackPath;  // -playdemo FILE or -timedemo FILE
  bool Timed = false;        // -timedemo: no pacing, no sound, one line of results
  bool NoDraw = false;       // -nodraw with -timedemo: the logic alone
};
extern TDemoOptions DemoOptions;

// Called by LoadConfig with the whole command line: "-record FILE", "-playdemo FILE",
// "-timedemo FILE" (the last of these two wins) and "-nodraw". A switch without its file, last
// on the line, is ignored.
void ReadDemoSwitches(int argc, char** argv);

// Made by PlayGame, after the game's lists and before its level: a recorded game stores the
// generator's state and the players here, a played-back one sets the generator as recorded.
// The recording is finished (its end written and the file closed) when the game ends. The
// games of a run are numbered for DemoFileName from 1, afresh whenever the path changes.
class TDemoGame {
 public:
  TDemoGame();
  ~TDemoGame();
  TDemoGame(const TDemoGame&) = delete;
  TDemoGame& operator=(const TDemoGame&) = delete;
};

// Stands between a step's input and its playing. Called by LogicStep once a step, after Esc,
// F12 (`screenshot`, which took its picture already) and the read of `input`. Recording: the
// step is written as it is. Playback: a pause key or a focus loss in `input` holds the playback
// or lets it go on; otherwise `input` becomes the recorded step, whose screenshot is taken
// again into `screenshotCounter`, and after the last one `gameOver` is set. False when the step
// is not to be played (held, or past the end).
bool DemoStep(TStepInput& input, bool screenshot, bool& gameOver, int32_t& screenshotCounter);
// Makes `demo` the recording that the next game plays back instead of the players' devices
// (nullptr: none; the game is live). Called by PlayBackRecording around its game, and by tests.
void SetPlayback(const TDemo* demo);
// True while the player holds a playback: the frame shows the pause screen. Asked by DrawFrame.
bool PlaybackHeld();

// Called by RunProgram instead of the title screens when the command line asks for a playback:
// reads the recording, plays it (-playdemo) or times it (-timedemo, which prints the line of
// results on standard output) and returns the exit status: 0 for a whole recording played or
// one ended by Esc, 1 for a damaged one, whose message goes to the error stream (after the
// steps that are there, for one cut short).
int PlayBackRecording();

// The 64-bit digest of the game as it stands: the room grid, then every actor of both lists
// in order with its kind, position, state, counter, facing and health. Pictures, sounds and
// the camera are left out, so drawing or not, and the art, change nothing in it. Called by the
// timed playback at its end, and by the tests.
uint64_t GameDigest();

// The timed playback's loop, apart so that the tests and benchmarks run it headless: a fresh
// game for `demo`'s header, every step played, `drawFrame` after each when given. Returns the
// number of steps played, and in `seconds` how long they took (the level's building left out);
// stops early at Esc or a quit signal. The lists stay as the last step left them, for
// GameDigest; PlayerList and EnemyList are released by the caller.
long RunTimedDemo(const TDemo& demo, void (*drawFrame)(), double* seconds = nullptr);
