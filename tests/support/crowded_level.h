// A generated level drawn with the real data files, with monsters brought into the camera's
// view: the frame the byte-identity tests and the frame benchmarks draw.
#pragma once

#include <cstdint>

class TCrowdedLevel {
 public:
  // Loads the data files from DataPath (throws with the loader's message when one is missing),
  // builds level `seed` and gathers the first `inView` monsters round the knight; the others
  // stay in their rooms. Allegro must be installed (EnsureHeadlessAllegro).
  explicit TCrowdedLevel(int inView, uint32_t seed = 20261220);
  ~TCrowdedLevel();
  TCrowdedLevel(const TCrowdedLevel&) = delete;
  TCrowdedLevel& operator=(const TCrowdedLevel&) = delete;

  // Characters whose picture reaches into a 640 x 480 view from the torch-bearer's camera.
  static int CharactersInView();
  // Logic steps of the game loop, with no key held.
  static void Tick(int steps);
};

// Brings the first `count` monsters into rings round the knight inside the start room, thinking,
// so that everybody stays in view. Called by TCrowdedLevel and by the logic benchmark.
void GatherRoundTheKnight(int count);

// Sets the blending path (Allegro's calls or the game's loops) for one scope, and puts the
// previous one back afterwards.
class TBlendingPath {
 public:
  explicit TBlendingPath(bool allegro);
  ~TBlendingPath();
  TBlendingPath(const TBlendingPath&) = delete;
  TBlendingPath& operator=(const TBlendingPath&) = delete;

 private:
  bool Saved;
};
