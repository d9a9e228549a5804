// Monsters: one machine for every kind, run over the kind's timings.
#include "actors/Enemies.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "main/random.h"

namespace {

int RequireMonsterKind(int kind) {
  if (kind < 0 || kind >= MONSTER_KIND_COUNT) {
    throw std::logic_error("No monster kind " + std::to_string(kind) + ".");
  }
  return kind;
}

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

TEnemy::TEnemy(int kind, int32_t sprite, int32_t tileX, int32_t tileY)
    : TCharacterActor(MonsterPictures[RequireMonsterKind(kind)].get(),
                      MonsterSounds[RequireMonsterKind(kind)], sprite),
      MonsterKind(kind) {
  Kind = KIND_ENEMY;
  Health = MONSTER_KINDS[kind].Health;
  BlockOdds = MONSTER_KINDS[kind].ParryOdds;
  // Kept even when the table is full (-1): such a monster swings at nothing.
  EffectSprite = AllocateSprite();
  State = STATE_IDLE;
  Facing = 1 + Random(8);
  Slot().X = tileX * 64;
  Slot().Y = tileY * 64;
  ShowFrame(PICTURE_STAND);
}

void TEnemy::Update() { RunMachine(*this, MONSTER_KINDS[MonsterKind].Timing); }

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
