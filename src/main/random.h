// The game's one random generator. Every random decision draws from it, so a seed and a
// script of keys replay a run exactly; tests replace the source to script the draws.
#pragma once

#include <cstdint>

class TRandomSource {
 public:
  virtual ~TRandomSource() = default;
  // A uniform integer in 0..n-1; n is at least 1.
  virtual int32_t Next(int32_t n) = 0;
};

// A uniform integer in 0..n-1 from the current source. Called by every random decision.
int32_t Random(int32_t n);

// Reseeds the built-in generator. Called once at start-up with the millisecond clock.
void SeedRandom(uint32_t seed);

// The built-in generator's whole state: never 0 (xorshift would stay at 0 for ever). A recorded
// game stores it at its start and its playback sets it again. SetRandomState refuses 0 and
// returns false for it. Called by the recorder and the playback.
uint32_t RandomState();
bool SetRandomState(uint32_t state);

// Makes `source` the current source (not owned; nullptr restores the built-in generator).
// Returns the previous one. Used by tests to script draws.
TRandomSource* SetRandomSource(TRandomSource* source);
