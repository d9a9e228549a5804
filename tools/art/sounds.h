// The thirteen sound effects, synthesised in code.
#pragma once

#include <allegro.h>

#include <memory>

struct TSampleDeleter {
  void operator()(SAMPLE* sample) const { destroy_sample(sample); }
};
using SamplePtr = std::unique_ptr<SAMPLE, TSampleDeleter>;

enum class TVoice { Heroes, Skeletons, Zombies };
enum class TSoundKind { Swing, Parry, Alert, Pain };

constexpr int SOUND_RATE = 22050;

// A 16-bit mono sample at 22050 Hz. Deterministic. Called by makedata and the sound tests.
SamplePtr MakeSound(TVoice voice, TSoundKind kind);
// The torch-bearer's own pain, a younger voice than the knight's, so that one blow that hurts
// both heroes is heard as two. Called by makedata and the sound tests.
SamplePtr MakeTorchBearerPain();
