// Monsters: one class for every kind (data/monster_kinds.h), with targeting and blow detection.
#pragma once

#include "actors/actor.h"
#include "data/monster_kinds.h"

class TEnemy : public TCharacterActor {
 public:
  // A monster of MONSTER_KINDS[kind], which must be a row of the table. Takes a second
  // (effect) slot, then stands idle at tile (tileX, tileY) * 64 facing at random. Called by the
  // level builder for each monster of a lair.
  TEnemy(int kind, int32_t sprite, int32_t tileX, int32_t tileY);

  // Called once per logic step by the game loop: one step of the kind's machine.
  void Update() override;

  // The nearest living hero within the squared range, or none.
  TCharacterActor* NearestHero(int32_t range);
  // True when a hero's blow reached the monster this tick (parried or taken).
  bool CheckIncomingBlows();

  // Its row in MONSTER_KINDS.
  const int MonsterKind;
  // Parries with probability 1 in BlockOdds.
  int32_t BlockOdds = 0;
};
