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

// Makes `source` the current source (not owned; nullptr restores the built-in generator).
// Returns the previous one. Used by tests to script draws.
TRandomSource* SetRandomSource(TRandomSource* source);
