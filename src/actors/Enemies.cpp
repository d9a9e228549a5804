// Monsters: the enemy base with targeting and blow detection, zombies and skeletons.
#include "actors/Enemies.h"

#include "main/game.h"
#include "main/random.h"

TEnemy::TEnemy(const TCharacterPictureList* pictures, const TSampleSet& sounds, int32_t sprite,
               int32_t tileX, int32_t tileY)
    : TCharacterActor(pictures, sounds, sprite) {
  Kind = KIND_ENEMY;
  EffectSprite = AllocateSprite();
  State = STATE_IDLE;
  Facing = 1 + Random(8);
  Slot().X = tileX * 64;
  Slot().Y = tileY * 64;
  ShowFrame(PICTURE_STAND);
}

TCharacterActor* TEnemy::NearestHero(int32_t) { return nullptr; }
bool TEnemy::CheckIncomingBlows() { return false; }

TZombie::TZombie(int32_t sprite, int32_t tileX, int32_t tileY)
    : TEnemy(ZombiePictures.get(), ZombieSounds, sprite, tileX, tileY) {
  Health = 4;
  BlockOdds = 5;
}

void TZombie::Update() {}

TSkeleton::TSkeleton(int32_t sprite, int32_t tileX, int32_t tileY)
    : TEnemy(SkeletonPictures.get(), SkeletonSounds, sprite, tileX, tileY) {
  Health = 4;
  BlockOdds = 5;
}

void TSkeleton::Update() {}
