// Recorded games on disk: the header and the steps, their bytes, the writer and the reader.
#pragma once

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "main/game.h"

// The bytes every recording starts with, and the one layout this game writes and reads.
constexpr char DEMO_MAGIC[] = "ZVDEMO\r\n";
constexpr size_t DEMO_MAGIC_SIZE = sizeof(DEMO_MAGIC) - 1;
constexpr uint16_t DEMO_FORMAT_VERSION = 1;
// The game's version, stored in every recording for whoever looks at one.
constexpr char DEMO_GAME_VERSION[] = "1.0.0";
// Bytes in every step; the end of a recording takes a step's room too.
constexpr size_t DEMO_STEP_SIZE = 2;
// A reader takes no more steps than this (almost 6 hours of play), so that a small file that
// unpacks to gigabytes is refused instead of filling the memory.
constexpr size_t DEMO_MAX_STEPS = 1u << 21;

// The game a recording holds, as its start needs it.
struct TDemoHeader {
  std::string GameVersion = DEMO_GAME_VERSION;
  uint32_t RandomState = 1;
  int32_t Players = 1;
};

// One recorded logic step: what the step read from outside, and whether F12 took a picture
// before it (a playback takes it again, at the same step).
struct TDemoStep {
  TStepInput Input;
  bool Screenshot = false;
};
bool operator==(const TDemoStep& a, const TDemoStep& b);
inline bool operator!=(const TDemoStep& a, const TDemoStep& b) { return !(a == b); }

// The uncompressed bytes of a header, of a step and of the end. Called by the writer, and by
// the tests and the fuzz target to make recordings.
std::string EncodeHeader(const TDemoHeader& header);
std::string EncodeStep(const TDemoStep& step);
std::string EncodeEnd();

// A recording as read: the header and every whole step. When `Problem` is not empty, the
// recording is damaged: with `PlayFirst` its steps are good as far as they go and are played
// before `Problem` is told (a file cut short); without, nothing is played.
struct TDemo {
  TDemoHeader Header;
  std::vector<TDemoStep> Steps;
  std::string Problem;
  bool PlayFirst = false;
};

// Reads the uncompressed `bytes` of the recording called `name` (the name goes into the
// messages). Never throws on bad bytes: what is wrong is in Problem; more than `maxSteps`
// steps are too long a recording. Called by ReadDemo and by the fuzz target.
TDemo ParseDemo(const std::string& bytes, const std::string& name,
                size_t maxSteps = DEMO_MAX_STEPS);
// `bytes` unpacked when they are gzip data, else as they are. A stream that breaks off or is
// damaged gives what came before; nothing is unpacked past `limit` bytes. Called by ReadDemo
// and by the fuzz target.
std::string UnpackDemo(const std::string& bytes, size_t limit);
// Reads the recording file `path`: gzip or plain. A file that can't be read is a Problem too.
// Called by the playback before the game starts.
TDemo ReadDemo(const std::string& path);

// Writes one recording as the game goes: the header at once, then a step at a time, gzip
// packed, flushed to the file at least once a second of play or of the clock, so that a game
// ended by a signal or a lost display leaves a recording up to then. A failure to write is told
// once on the error stream ("Can't write the recording <path>: <reason>") and the rest of the
// game goes unrecorded. The recorder makes one per game.
class TDemoWriter {
 public:
  TDemoWriter(const std::string& path, const TDemoHeader& header);
  ~TDemoWriter();
  TDemoWriter(const TDemoWriter&) = delete;
  TDemoWriter& operator=(const TDemoWriter&) = delete;
  void Write(const TDemoStep& step);
  // The end mark, the gzip trailer, the file closed. Also done by the destructor.
  void Finish();
  // False once a write has failed (the failure told).
  bool Good() const { return File != nullptr; }

 private:
  void Put(const std::string& bytes);
  void Fail();
  std::string Path;
  gzFile File = nullptr;
  int StepsSinceFlush = 0;
  std::chrono::steady_clock::time_point LastFlush;
};

// Where the game numbered `game` (1, 2, ...) of a run that records to `path` goes: `path` for
// the first, then "-2", "-3" ... put before the extension of the file name (demo.zvd,
// demo-2.zvd; demo, demo-2; a name starting with its only dot has no extension).
std::string DemoFileName(const std::string& path, int game);
