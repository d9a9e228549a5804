// Actors: the actor base and its owning lists, and the fighting character.
#pragma once

#include <allegro.h>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/direction.h"
#include "data/data.h"
#include "data/picture_list.h"
#include "graphics/allegro_ptr.h"
#include "world/sprites.h"

// A four-character tag, first character in the most significant byte.
constexpr uint32_t FourCharTag(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(d));
}
constexpr uint32_t KIND_PLAYER = FourCharTag('P', 'L', 'Y', 'R');
constexpr uint32_t KIND_ENEMY = FourCharTag('E', 'N', 'M', 'Y');

// Character states, shared by every character class.
constexpr int32_t STATE_HURT = 0;
constexpr int32_t STATE_ATTACK = 1;
constexpr int32_t STATE_DEAD = 2;
constexpr int32_t STATE_BLOCK = 3;
constexpr int32_t STATE_IDLE = 4;
constexpr int32_t STATE_READY = 5;
constexpr int32_t STATE_THINK = 6;
constexpr int32_t STATE_WALK = 7;

// Picture columns of a sheet row.
constexpr int PICTURE_STAND = 0;  // also the first walk frame; walk is 0..3
constexpr int PICTURE_STRIKE = 4;
constexpr int PICTURE_BLOCK = 5;
constexpr int PICTURE_HURT = 6;
constexpr int PICTURE_DEAD = 7;

// Drawing offsets that put a 256 x 256 frame's feet on the 64 x 64 footprint.
constexpr int32_t CHARACTER_OFFSET_X = -95;
constexpr int32_t CHARACTER_OFFSET_Y = -127;

// Root of every moving thing in a level: owns one sprite slot, advanced a tick at a time.
class TActor {
 public:
  // Throws "Can't add actor to the sprite-list.  More sprites needed!" for a negative slot.
  explicit TActor(int32_t sprite);
  virtual ~TActor() = default;
  TActor(const TActor&) = delete;
  TActor& operator=(const TActor&) = delete;

  // One logic tick; called by the game loop for every entry of both lists.
  virtual void Update() {}
  // A blow worth `damage` lands; only the heroes react.
  virtual void Hurt(int32_t /*damage*/) {}

  TSpriteSlot& Slot() const { return SpriteSlots[Sprite]; }

  uint32_t Kind = 0;
  int32_t Health = 0;
  int32_t Sprite;
};

// Owning sequence of actors; entries may be empty and are skipped.
class TActorList {
 public:
  int Count() const { return static_cast<int>(Items.size()); }
  TActor* At(int index) const { return Items[index].get(); }
  void Append(std::unique_ptr<TActor> actor) { Items.push_back(std::move(actor)); }
  // Empties an entry without closing the gap (the update pass packs afterwards).
  void Clear(int index) { Items[index].reset(); }
  // Removes the empty entries, keeping the order of the rest.
  void Pack();

 private:
  std::vector<std::unique_ptr<TActor>> Items;
};

// The heroes (0 the knight, 1 the torch-bearer) and the monsters of the game being played. The
// game loop makes them when a game starts and lets them go when it ends; the level builder
// fills them and the monsters look through the heroes.
extern std::unique_ptr<TActorList> PlayerList;
extern std::unique_ptr<TActorList> EnemyList;

class TCharacterActor;
// Converts a list entry to a character; throws "Actor is not a character." when it is not one.
TCharacterActor& AsCharacter(TActor& actor);

// The fighting, animated actor every hero and monster derives from.
class TCharacterActor : public TActor {
 public:
  TCharacterActor(const TCharacterPictureList* pictures, const TSampleSet& sounds, int32_t sprite);
  // Frees the effect slot; the main slot is left to the next ClearSprites.
  ~TCharacterActor() override;

  // Starts a blow: Swing, STATE_ATTACK, Counter 0, strike frame, strike box placed by Facing.
  void Attack();
  // Pain, STATE_HURT, Counter 0, Health down, hurt frame; ignored while hurt or dead.
  void TakeDamage(int32_t damage);
  // At most one pixel on each axis along Facing, as the wall probes allow.
  void WalkStep();
  // Shows `column` of the Facing row in the main slot.
  void ShowFrame(int column);
  // Every sound the character makes: `sample` panned at the character, unless the copy of it
  // that this character started last is still playing. A parried blow overlaps its victim on
  // many ticks; this way it is heard once. A parry within 200 ms of the character's own pain
  // is not heard either: the blow that hurt is still ringing in the pain, and a clang after it
  // reads as a second blow.
  void PlaySound(SAMPLE* sample);
  // Called first thing by every character's Update: one tick off what is still playing.
  void CountSoundTick();

  int32_t State = STATE_READY;
  const TCharacterPictureList* Pictures;
  TSampleSet Sounds;
  int32_t EffectSprite = -1;
  Direction Facing = DIR_S;
  int32_t Counter = 0;

 private:
  // A sample this character started and the ticks it still plays; one entry per sample of
  // the set, since different samples never hold each other back.
  struct TSoundPlaying {
    const SAMPLE* Sample = nullptr;
    int32_t TicksLeft = 0;
  };
  std::array<TSoundPlaying, 4> Playing{};
  // Ticks since this character's pain last started; the most an int32_t holds when it never did.
  int32_t TicksSincePain = INT32_MAX;
};

int32_t DistanceSq(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The direction in which point 2 lies seen from point 1; never DIR_NONE.
Direction DirectionTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Two 64 x 64 squares given by their top-left corners overlap.
bool Overlaps(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
