// Shared helpers for the headless tests and the benchmarks: Allegro without a display,
// scripted random draws, small stand-in data, and key presses.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/allegro_ptr.h"
#include "main/random.h"

// Installs Allegro once with no system driver and 32-bit colour; safe to call from every test.
void EnsureHeadlessAllegro();

// A scratch folder made the data path for one test: when it goes, the data are unloaded, the
// path is put back and the folder removed. Held by the fixtures of the data-file tests.
class TScratchDataFolder {
 public:
  explicit TScratchDataFolder(const std::string& tag);
  ~TScratchDataFolder();
  TScratchDataFolder(const TScratchDataFolder&) = delete;
  TScratchDataFolder& operator=(const TScratchDataFolder&) = delete;
  const std::filesystem::path& Path() const { return Folder; }
  // The data path before, where the build's generated files lie.
  const std::string& PreviousPath() const { return SavedPath; }

 private:
  std::filesystem::path Folder;
  std::string SavedPath;
};

// Hands out scripted draws in order; installed as the game's random source while it lives.
// Running out of script is a test fault: the draw asked for throws TScriptRunOut, naming its
// number and range, so a mis-scripted test fails there instead of looping on zeros.
class TScriptRunOut : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TScriptedRandom : public TRandomSource {
 public:
  TScriptedRandom();
  explicit TScriptedRandom(std::initializer_list<int32_t> draws);
  ~TScriptedRandom() override;
  void Push(std::initializer_list<int32_t> draws);
  void Push(int32_t draw) { Draws.push_back(draw); }
  int32_t Next(int32_t n) override;

  std::deque<int32_t> Draws;
  // Every n asked for, in order.
  std::vector<int32_t> Asked;
  // Set just before TScriptRunOut is thrown, for code that swallows the exception.
  bool Exhausted = false;
  // A scripted draw outside 0..n-1 is a test fault too.
  bool OutOfRange = false;

 private:
  std::string RunOutMessage() const;
  TRandomSource* Previous;
};

// Stand-in data files in memory: four picture lists cut from small sheets, the two panels and
// twelve silent samples, published through the data globals while the object lives.
class TFakeData {
 public:
  // Frames of frameSize x frameSize; frame (d, c) of every sheet is filled with FrameColour(d, c).
  // Each sample is sampleLength 8-bit values at 22050 Hz.
  explicit TFakeData(int frameSize = 16, int sampleLength = 16);
  ~TFakeData();
  static int FrameColour(int direction, int column);

  BitmapPtr Empty;  // PanelEmpty: every pixel PanelEmptyColour()
  BitmapPtr Full;   // PanelFull: every pixel PanelFullColour()
  static int PanelEmptyColour();
  static int PanelFullColour();
  std::vector<SAMPLE*> Samples;  // 13, in sound.dat order (the last the torch-bearer's pain)
};

// Standard output taken in while the object lives (the room grid a level prints), and given
// back however the scope is left.
class TCapturedOutput {
 public:
  TCapturedOutput() : Console(std::cout.rdbuf(Taken.rdbuf())) {}
  ~TCapturedOutput() { std::cout.rdbuf(Console); }
  TCapturedOutput(const TCapturedOutput&) = delete;
  TCapturedOutput& operator=(const TCapturedOutput&) = delete;
  std::string Text() const { return Taken.str(); }

 private:
  std::ostringstream Taken;
  std::streambuf* Console;
};

// Writes Allegro's key array as the keyboard handler would.
void SetKey(int code, bool down);
void ReleaseAllKeys();
