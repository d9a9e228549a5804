// The thirteen sound effects, synthesised in code.
#pragma once

#include <allegro.h>

#include <memory>

#include "data/monster_kinds.h"

struct TSampleDeleter {
  void operator()(SAMPLE* sample) const { destroy_sample(sample); }
};
using SamplePtr = std::unique_ptr<SAMPLE, TSampleDeleter>;

// The heroes, then the monsters in the order of their kinds' rows (data/monster_kinds.h).
enum class TVoice { Heroes, Skeletons, Zombies };

// The voice of MONSTER_KINDS[kind]. Called by makedata for the monsters' sounds.
constexpr TVoice MonsterVoice(int kind) {
  return static_cast<TVoice>(static_cast<int>(TVoice::Skeletons) + kind);
}
static_assert(MonsterVoice(MONSTER_SKELETON) == TVoice::Skeletons &&
                  MonsterVoice(MONSTER_ZOMBIE) == TVoice::Zombies &&
                  MonsterVoice(MONSTER_KIND_COUNT - 1) == TVoice::Zombies,
              "one voice for each monster kind, in the rows' order");
enum class TSoundKind { Swing, Parry, Alert, Pain };

constexpr int SOUND_RATE = 22050;

// A 16-bit mono sample at 22050 Hz. Deterministic. Called by makedata and the sound tests.
SamplePtr MakeSound(TVoice voice, TSoundKind kind);
// The torch-bearer's own pain, a younger voice than the knight's, so that one blow that hurts
// both heroes is heard as two. Called by makedata and the sound tests.
SamplePtr MakeTorchBearerPain();
