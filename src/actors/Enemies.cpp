// Monsters: the enemy base with targeting and blow detection, zombies and skeletons.
#include "actors/Enemies.h"

#include <limits>

#include "main/game.h"
#include "main/random.h"

namespace {

// Everything in which a zombie and a skeleton differ; both run the same machine over it.
// Counts are ticks of the state's Counter.
struct TMonsterTiming {
  int32_t SightRange;    // squared pixels, for NearestHero
  int32_t StrikeRange;   // squared pixels: strike instead of walking closer
  int32_t HurtEnd;       // the hurt state's outcome is decided here
  int32_t AttackEnd;     // back to thinking
  int32_t BoxWithdrawn;  // the strike box leaves the map
  int32_t StandFrame;    // the swing frame gives way to the standing one
  int32_t HitAfter;      // heroes in the box are hurt on every later count
  int32_t BlockEnd;      // back to thinking with the standing frame
  int32_t ThinkPause;    // 0: decide on every tick
  bool StepEveryTick;    // false: a step on odd counts only, half speed
  int32_t WalkLength;    // back to thinking after this much walking
};

// Each field by name, so that no two numbers can trade places unseen.
constexpr TMonsterTiming ZombieTiming = [] {
  TMonsterTiming t{};
  t.SightRange = 250 * 250;
  t.StrikeRange = 64 * 64;
  t.HurtEnd = 40;
  t.AttackEnd = 100;
  t.BoxWithdrawn = 20;
  t.StandFrame = 30;
  t.HitAfter = 10;
  t.BlockEnd = 30;
  t.ThinkPause = 40;
  t.StepEveryTick = false;
  t.WalkLength = 40;
  return t;
}();
constexpr TMonsterTiming SkeletonTiming = [] {
  TMonsterTiming t{};
  t.SightRange = 300 * 300;
  t.StrikeRange = 64 * 64;
  t.HurtEnd = 25;
  t.AttackEnd = 40;
  t.BoxWithdrawn = 20;
  t.StandFrame = 25;
  t.HitAfter = 5;
  t.BlockEnd = 15;
  t.ThinkPause = 0;
  t.StepEveryTick = true;
  t.WalkLength = 40;
  return t;
}();

// A live strike box: the slot exists and has not been withdrawn.
bool LiveBox(int32_t slot) { return IsSpriteSlot(slot) && SpriteSlots[slot].Y != SPRITE_UNUSED; }

// Every hero whose footprint overlaps the monster's live strike box takes one point.
void HitHeroes(const TEnemy& monster) {
  if (!PlayerList || !LiveBox(monster.EffectSprite)) return;
  const TSpriteSlot& box = SpriteSlots[monster.EffectSprite];
  for (int i = 0; i < PlayerList->Count(); ++i) {
    TActor* hero = PlayerList->At(i);
    if (hero == nullptr || !IsSpriteSlot(hero->Sprite)) continue;
    if (Overlaps(box.X, box.Y, hero->Slot().X, hero->Slot().Y)) hero->Hurt(1);
  }
}

void UpdateHurt(TEnemy& m, const TMonsterTiming& t) {
  if (++m.Counter < t.HurtEnd) return;
  if (m.Health > 0) {
    // The hurt frame stays until something else redraws the figure.
    m.State = STATE_IDLE;
  } else {
    m.ShowFrame(PICTURE_DEAD);
    m.State = STATE_DEAD;
  }
}

void UpdateAttack(TEnemy& m, const TMonsterTiming& t) {
  ++m.Counter;
  if (m.Counter == t.BoxWithdrawn) {
    if (IsSpriteSlot(m.EffectSprite)) SpriteSlots[m.EffectSprite].Y = SPRITE_UNUSED;
  } else if (m.Counter == t.StandFrame) {
    m.ShowFrame(PICTURE_STAND);
  } else if (m.Counter >= t.AttackEnd) {
    m.Counter = 0;
    m.State = STATE_THINK;
  } else if (m.Counter > t.HitAfter) {
    HitHeroes(m);
  }
}

void UpdateBlock(TEnemy& m, const TMonsterTiming& t) {
  // Counter keeps its value, so the next decision waits only the rest of the think pause.
  if (++m.Counter < t.BlockEnd) return;
  m.ShowFrame(PICTURE_STAND);
  m.State = STATE_THINK;
}

void UpdateIdle(TEnemy& m, const TMonsterTiming& t) {
  if (m.CheckIncomingBlows()) return;
  Direction turn = DIR_NONE;
  const TSpriteSlot& me = m.Slot();
  if (TCharacterActor* hero = m.NearestHero(t.SightRange)) {
    m.PlaySound(m.Sounds.Alert);
    m.State = STATE_THINK;
    turn = DirectionTo(me.X, me.Y, hero->Slot().X, hero->Slot().Y);
  } else {
    if (Random(20000) == 0) turn = 1 + Random(8);
    if (Random(2000) == 0) m.State = STATE_WALK;
  }
  if (turn != DIR_NONE && turn != m.Facing) {
    m.Facing = turn;
    m.Counter = 0;
    m.ShowFrame(PICTURE_STAND);
  }
}

void UpdateThink(TEnemy& m, const TMonsterTiming& t) {
  if (m.CheckIncomingBlows()) return;
  if (t.ThinkPause > 0 && ++m.Counter < t.ThinkPause) return;
  m.Counter = 0;
  const TSpriteSlot& me = m.Slot();
  TCharacterActor* hero = m.NearestHero(t.SightRange);
  if (hero == nullptr) {
    m.State = Random(3) == 1 ? STATE_WALK : STATE_IDLE;
    return;
  }
  const TSpriteSlot& target = hero->Slot();
  // Turning alone does not redraw the figure; the next walk or swing frame will.
  m.Facing = DirectionTo(me.X, me.Y, target.X, target.Y);
  if (DistanceSq(target.X, target.Y, me.X, me.Y) <= t.StrikeRange) {
    if (Random(10) > 3) m.Attack();
  } else if (Random(10) > 0) {
    m.State = STATE_WALK;
  }
}

void UpdateWalk(TEnemy& m, const TMonsterTiming& t) {
  if (m.CheckIncomingBlows()) return;
  ++m.Counter;
  if (t.StepEveryTick || m.Counter % 2 != 0) m.WalkStep();
  if (m.Counter >= t.WalkLength) {
    m.State = STATE_THINK;
    m.Counter = 0;
  } else {
    m.ShowFrame(m.Counter / 10);
  }
}

void RunMachine(TEnemy& m, const TMonsterTiming& t) {
  m.CountSoundTick();
  switch (m.State) {
    case STATE_HURT: UpdateHurt(m, t); break;
    case STATE_ATTACK: UpdateAttack(m, t); break;
    case STATE_BLOCK: UpdateBlock(m, t); break;
    case STATE_IDLE: UpdateIdle(m, t); break;
    case STATE_THINK: UpdateThink(m, t); break;
    case STATE_WALK: UpdateWalk(m, t); break;
    default: break;  // dead, or never started
  }
}

}  // namespace

TEnemy::TEnemy(const TCharacterPictureList* pictures, const TSampleSet& sounds, int32_t sprite,
               int32_t tileX, int32_t tileY)
    : TCharacterActor(pictures, sounds, sprite) {
  Kind = KIND_ENEMY;
  // Kept even when the table is full (-1): such a monster swings at nothing.
  EffectSprite = AllocateSprite();
  State = STATE_IDLE;
  Facing = 1 + Random(8);
  Slot().X = tileX * 64;
  Slot().Y = tileY * 64;
  ShowFrame(PICTURE_STAND);
}

TCharacterActor* TEnemy::NearestHero(int32_t range) {
  if (!PlayerList) return nullptr;
  const TSpriteSlot& me = Slot();
  int32_t best = std::numeric_limits<int32_t>::max();
  TCharacterActor* nearest = nullptr;
  for (int i = 0; i < PlayerList->Count(); ++i) {
    TActor* entry = PlayerList->At(i);
    if (entry == nullptr) continue;
    TCharacterActor& hero = AsCharacter(*entry);
    if (hero.State == STATE_DEAD || !IsSpriteSlot(hero.Sprite)) continue;
    const int32_t d = DistanceSq(hero.Slot().X, hero.Slot().Y, me.X, me.Y);
    // On a tie the earlier hero stays.
    if (d > range || d >= best) continue;
    // Now and then a monster overlooks a hero in plain sight.
    if (Random(100) < 2) continue;
    best = d;
    nearest = &hero;
  }
  return nearest;
}

bool TEnemy::CheckIncomingBlows() {
  if (!PlayerList) return false;
  const TSpriteSlot& me = Slot();
  int32_t blows = 0;
  for (int i = 0; i < PlayerList->Count(); ++i) {
    TActor* entry = PlayerList->At(i);
    if (entry == nullptr) continue;
    const TCharacterActor& hero = AsCharacter(*entry);
    if (hero.State != STATE_ATTACK || !LiveBox(hero.EffectSprite)) continue;
    const TSpriteSlot& box = SpriteSlots[hero.EffectSprite];
    if (Overlaps(box.X, box.Y, me.X, me.Y)) ++blows;
  }
  if (blows == 0) return false;
  if (Random(BlockOdds) == 1) {
    PlaySound(Sounds.Parry);
    State = STATE_BLOCK;
    Counter = 0;
    ShowFrame(PICTURE_BLOCK);
  } else {
    // Blows landing together add up.
    TakeDamage(blows);
  }
  return true;
}

TZombie::TZombie(int32_t sprite, int32_t tileX, int32_t tileY)
    : TEnemy(ZombiePictures.get(), ZombieSounds, sprite, tileX, tileY) {
  Health = 4;
  BlockOdds = 5;
}

void TZombie::Update() { RunMachine(*this, ZombieTiming); }

TSkeleton::TSkeleton(int32_t sprite, int32_t tileX, int32_t tileY)
    : TEnemy(SkeletonPictures.get(), SkeletonSounds, sprite, tileX, tileY) {
  Health = 4;
  BlockOdds = 5;
}

void TSkeleton::Update() { RunMachine(*this, SkeletonTiming); }
