// Actors: the actor base and its lists, the fighting character and its geometry.
#include "actors/actor.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "world/tilemap.h"

// Holds the two global actor lists and the behaviour heroes and monsters share: showing frames,
// rationed sounds, blows, pain and walking. Attack and TakeDamage set State and reset Counter, and
// the derived Update methods carry the state on from there. Positions live in the shared
// SpriteSlots table rather than in the actor, so slot numbers are checked before most uses. The
// free functions at the end are plain geometry on such positions.
std::unique_ptr<TActorList> PlayerList;
std::unique_ptr<TActorList> EnemyList;

namespace {

// Keeps DIR_NONE and stray values from being used as a row of the picture or strike box tables.
bool IsFacing(Direction d) { return d >= DIR_W && d <= DIR_SW; }

}  // namespace

TActor::TActor(int32_t sprite) : Sprite(sprite) {
  if (!IsSpriteSlot(sprite)) {
    throw std::runtime_error("Can't add actor to the sprite-list.  More sprites needed!");
  }
}

// Later entries move down, so an index taken before the call may name another actor afterwards.
void TActorList::Pack() {
  Items.erase(std::remove(Items.begin(), Items.end(), nullptr), Items.end());
}

TCharacterActor& AsCharacter(TActor& actor) {
  auto* character = dynamic_cast<TCharacterActor*>(&actor);
  if (character == nullptr) throw std::runtime_error("Actor is not a character.");
  return *character;
}

TCharacterActor::TCharacterActor(const TCharacterPictureList* pictures, const TSampleSet& sounds,
                                 int32_t sprite)
    : TActor(sprite), Pictures(pictures), Sounds(sounds) {
  // The base constructor has already thrown for a bad slot, so Slot() can be used here.
  Slot().OffsetX = CHARACTER_OFFSET_X;
  Slot().OffsetY = CHARACTER_OFFSET_Y;
}

TCharacterActor::~TCharacterActor() {
  if (IsSpriteSlot(EffectSprite)) SpriteSlots[EffectSprite].Y = SPRITE_UNUSED;
}

void TCharacterActor::ShowFrame(int column) {
  // A hero whose placement found no free slot has nowhere to show anything.
  if (!IsSpriteSlot(Sprite)) return;
  const bool known = Pictures && IsFacing(Facing) && column >= 0 && column < 8;
  Slot().Picture = known ? Pictures->Frames[Facing][column].get() : nullptr;
}

void TCharacterActor::PlaySound(SAMPLE* sample) {
  if (sample == nullptr) return;
  constexpr int32_t PARRY_AFTER_PAIN_TICKS = 20;
  // With pain started at count 0, a parry is dropped at counts 0 to 19 and heard again from 20. A
  // set using one sample for both is exempt.
  if (sample == Sounds.Parry && sample != Sounds.Pain && TicksSincePain < PARRY_AFTER_PAIN_TICKS)
    return;
  TSoundPlaying* entry = nullptr;
  for (TSoundPlaying& p : Playing) {
    if (p.Sample == sample) entry = &p;
  }
  if (entry != nullptr && entry->TicksLeft > 0) return;
  if (entry == nullptr) {
    // A sample not started before takes an entry that has played out; with four samples to a
    // set there always is one.
    entry = &*std::min_element(
        Playing.begin(), Playing.end(),
        [](const TSoundPlaying& a, const TSoundPlaying& b) { return a.TicksLeft < b.TicksLeft; });
  }
  // A start that found no voice (no sound card) plays nothing, so holds nothing back.
  if (!PlaySampleAt(Sprite, sample)) return;
  entry->Sample = sample;
  entry->TicksLeft = SampleTicks(sample);
  if (sample == Sounds.Pain) TicksSincePain = 0;
}

void TCharacterActor::CountSoundTick() {
  for (TSoundPlaying& p : Playing) {
    if (p.TicksLeft > 0) --p.TicksLeft;
  }
  // Stops at the maximum, since one more increment would overflow.
  if (TicksSincePain < INT32_MAX) ++TicksSincePain;
}

void TCharacterActor::Attack() {
  PlaySound(Sounds.Swing);
  State = STATE_ATTACK;
  Counter = 0;
  ShowFrame(PICTURE_STRIKE);
  // A character without an effect slot swings at nothing.
  if (!IsSpriteSlot(EffectSprite) || !IsSpriteSlot(Sprite) || !IsFacing(Facing)) return;
  // Indexed by Direction, so row 0 (DIR_NONE) is only a filler. Facing east at (640, 640) puts the
  // box at (704, 624).
  static const int32_t BoxOffset[9][2] = {{0, 0},    {-64, -16}, {-32, -32}, {0, -32}, {32, -32},
                                          {64, -16}, {32, 0},    {0, 0},     {-32, 0}};
  TSpriteSlot& box = SpriteSlots[EffectSprite];
  box.X = Slot().X + BoxOffset[Facing][0];
  box.Y = Slot().Y + BoxOffset[Facing][1];
}

void TCharacterActor::TakeDamage(int32_t damage) {
  // One blow can touch its victim on many ticks; this lets it cost health only once per hurt
  // state.
  if (State == STATE_HURT || State == STATE_DEAD) return;
  PlaySound(Sounds.Pain);
  State = STATE_HURT;
  Counter = 0;
  Health -= damage;
  ShowFrame(PICTURE_HURT);
}

void TCharacterActor::WalkStep() {
  if (!IsSpriteSlot(Sprite)) return;
  TSpriteSlot& slot = Slot();
  // Each axis is probed separately, so a diagonal walker stopped by a wall on one axis slides
  // along the other. The vertical probes come after X has moved.
  if ((Facing == DIR_W || Facing == DIR_NW || Facing == DIR_SW) && !Blocked(Sprite, TSide::West))
    --slot.X;
  if ((Facing == DIR_NE || Facing == DIR_E || Facing == DIR_SE) && !Blocked(Sprite, TSide::East))
    ++slot.X;
  if ((Facing == DIR_NW || Facing == DIR_N || Facing == DIR_NE) && !Blocked(Sprite, TSide::North))
    --slot.Y;
  if ((Facing == DIR_SE || Facing == DIR_S || Facing == DIR_SW) && !Blocked(Sprite, TSide::South))
    ++slot.Y;
}

int32_t DistanceSq(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy;
}

Direction DirectionTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t dx = x2 - x1, dy = y2 - y1;
  // Close by, the longer axis alone decides, a tie going to the horizontal: (10, -30) gives north,
  // and identical points give east.
  if (std::abs(dx) <= 64 && std::abs(dy) <= 64) {
    if (std::abs(dy) > std::abs(dx)) return dy < 0 ? DIR_N : DIR_S;
    return dx < 0 ? DIR_W : DIR_E;
  }
  // Far away, a small offset on one axis is noise: walk straight rather than zig-zag.
  if (std::abs(dx) <= 20) dx = 0;
  // An offset of (100, 15) becomes plain east, while (100, 30) stays south-east.
  if (std::abs(dy) <= 20) dy = 0;
  if (dx < 0) return dy < 0 ? DIR_NW : dy > 0 ? DIR_SW : DIR_W;
  if (dx > 0) return dy < 0 ? DIR_NE : dy > 0 ? DIR_SE : DIR_E;
  // Here dx is 0 and dy is not, because one axis was more than 64 away.
  return dy < 0 ? DIR_N : DIR_S;
}

bool Overlaps(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Strict comparison: squares exactly 64 apart only touch and do not count.
  return std::abs(x1 - x2) < 64 && std::abs(y1 - y2) < 64;
}
