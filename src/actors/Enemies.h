// Monsters: the enemy base with targeting and blow detection, zombies and skeletons.
#pragma once

#include "actors/actor.h"

class TEnemy : public TCharacterActor {
 public:
  // Takes a second (effect) slot, then stands idle at tile (tileX, tileY) * 64 facing at random.
  TEnemy(const TCharacterPictureList* pictures, const TSampleSet& sounds, int32_t sprite,
         int32_t tileX, int32_t tileY);

  // The nearest living hero within the squared range, or none.
  TCharacterActor* NearestHero(int32_t range);
  // True when a hero's blow reached the monster this tick (parried or taken).
  bool CheckIncomingBlows();

  // Parries with probability 1 in BlockOdds.
  int32_t BlockOdds = 0;
};

class TZombie : public TEnemy {
 public:
  TZombie(int32_t sprite, int32_t tileX, int32_t tileY);
  void Update() override;
};

class TSkeleton : public TEnemy {
 public:
  TSkeleton(int32_t sprite, int32_t tileX, int32_t tileY);
  void Update() override;
};
