// Heroes: the player actor with camera and status panel, the knight and the torch-bearer.
#include "actors/player.h"

#include <algorithm>

#include "graphics/display.h"
#include "graphics/light.h"
#include "main/random.h"
#include "world/tilemap.h"

namespace {

constexpr int32_t WORLD_SIZE = MAP_SIZE * TILE_SIZE;  // 4224
// The hero's footprint centre lands in the middle of a 640 x 480 view.
constexpr int32_t CAMERA_LEAD_X = 288;
constexpr int32_t CAMERA_LEAD_Y = 208;
// The view size when no back buffer exists yet.
constexpr int32_t DEFAULT_VIEW_W = 640;
constexpr int32_t DEFAULT_VIEW_H = 480;

int32_t ViewWidth() { return BackBuffer ? BackBuffer->w : DEFAULT_VIEW_W; }
int32_t ViewHeight() { return BackBuffer ? BackBuffer->h : DEFAULT_VIEW_H; }

// The panel pictures are 31 x 27; the refresh copies that much whatever the bitmaps' size.
constexpr int PANEL_W = 31;
constexpr int PANEL_H = 27;

constexpr int32_t HURT_TICKS = 20;
constexpr int32_t STRIKE_BOX_TICKS = 10;
constexpr int32_t STRIKE_TICKS = 25;
constexpr int32_t WALK_CYCLE_TICKS = 40;
constexpr int32_t TICKS_PER_WALK_FRAME = 10;

// Squared distances: close enough to stop, and how far a walking knight may get ahead.
constexpr int32_t NEAR_LEADER = 64 * 64;
constexpr int32_t FAR_LEADER = 180 * 180;
constexpr int32_t WAIT_AFTER_FIGHT = 100;
constexpr int32_t WAIT_AFTER_BLOCK = 40;

bool Fights(const TCharacterActor& character) {
  return character.State == STATE_HURT || character.State == STATE_ATTACK;
}

// The end of a hurt state is the same for both heroes: up again, or down for good.
void RecoverOrDie(TCharacterActor& hero) {
  if (++hero.Counter != HURT_TICKS) return;
  if (hero.Health > 0) {
    hero.State = STATE_READY;
    hero.ShowFrame(hero.Counter / TICKS_PER_WALK_FRAME);
  } else {
    hero.ShowFrame(PICTURE_DEAD);
    hero.State = STATE_DEAD;
  }
}

}  // namespace

TPlayerActor::TPlayerActor(const TCharacterPictureList* pictures, const TSampleSet& sounds,
                           int32_t sprite, THeartPanels panels)
    : TCharacterActor(pictures, sounds, sprite), Panels(panels) {
  if (Panels.Full) StatusBitmap.reset(create_bitmap(Panels.Full->w, Panels.Full->h));
  Kind = KIND_PLAYER;
}

void TPlayerActor::PlaceAt(int32_t tileX, int32_t tileY) {
  Health = 10;
  ShownHealth = 10;
  Sprite = AllocateSprite();
  State = STATE_READY;
  Facing = DIR_S;
  if (StatusBitmap && Panels.Full) {
    blit(Panels.Full, StatusBitmap.get(), 0, 0, 0, 0, StatusBitmap->w, StatusBitmap->h);
  }
  // A full table leaves the hero without a slot; every operation then leaves the table alone.
  if (!IsSpriteSlot(Sprite)) return;
  TSpriteSlot& slot = Slot();
  slot.X = tileX * TILE_SIZE;
  slot.Y = tileY * TILE_SIZE;
  slot.OffsetX = CHARACTER_OFFSET_X;
  slot.OffsetY = CHARACTER_OFFSET_Y;
  ShowFrame(PICTURE_STAND);
}

void TPlayerActor::CameraOrigin(int32_t& x, int32_t& y) const {
  if (IsSpriteSlot(Sprite)) {
    ViewOrigin(Slot().X, Slot().Y, x, y);
  } else {
    ViewOrigin(CAMERA_LEAD_X, CAMERA_LEAD_Y, x, y);
  }
}

void ViewOrigin(int32_t heroX, int32_t heroY, int32_t& x, int32_t& y) {
  x = heroX - CAMERA_LEAD_X;
  y = heroY - CAMERA_LEAD_Y;
  const int32_t w = ViewWidth();
  const int32_t h = ViewHeight();
  if (x < 0) {
    x = 0;
  } else if (x > WORLD_SIZE - w) {
    x = WORLD_SIZE - w;
  }
  if (y < 0) {
    y = 0;
  } else if (y > WORLD_SIZE - h) {
    y = WORLD_SIZE - h;
  }
}

int32_t ViewOverhang(int32_t knightX, int32_t knightY, int32_t torchX, int32_t torchY) {
  int32_t viewX = 0, viewY = 0;
  ViewOrigin(torchX, torchY, viewX, viewY);
  auto outside = [](int32_t from, int32_t size, int32_t viewFrom, int32_t viewSize) {
    return std::max(0, viewFrom - from) + std::max(0, from + size - (viewFrom + viewSize));
  };
  return outside(knightX, TILE_SIZE, viewX, ViewWidth()) +
         outside(knightY, TILE_SIZE, viewY, ViewHeight());
}

void TPlayerActor::StepWithin(const std::function<int32_t(int32_t, int32_t)>& overhang) {
  if (!IsSpriteSlot(Sprite)) return;
  TSpriteSlot& slot = Slot();
  const int32_t oldX = slot.X, oldY = slot.Y;
  WalkStep();
  const int32_t newX = slot.X, newY = slot.Y;
  // Each axis on its own, so that a hero at the edge still slides along it. A knight already
  // outside (player 2 joined with him far off) may come back but not go farther.
  if (overhang(newX, oldY) > std::max(0, overhang(oldX, oldY))) slot.X = oldX;
  if (overhang(slot.X, newY) > std::max(0, overhang(slot.X, oldY))) slot.Y = oldY;
}

void TPlayerActor::WalkOn(Direction dir, const std::function<void()>& step) {
  Facing = dir;
  step();
  if (++Counter >= WALK_CYCLE_TICKS) Counter = 0;
  ShowFrame(Counter / TICKS_PER_WALK_FRAME);
}

void TPlayerActor::DrawStatus(BITMAP* dest, int x, int y) {
  if (ShownHealth != Health) {
    if (StatusBitmap && Panels.Empty && Panels.Full) {
      blit(Panels.Empty, StatusBitmap.get(), 0, 0, 0, 0, PANEL_W, PANEL_H);
      // The filled part grows from the bottom; below 0 health the row lies under the panel.
      const int row = 25 - (Health * 24) / 10;
      blit(Panels.Full, StatusBitmap.get(), 0, row, 0, row, PANEL_W, PANEL_H);
    }
    ShownHealth = Health;
  }
  if (StatusBitmap && dest) draw_sprite(dest, StatusBitmap.get(), x, y);
}

TKnight::TKnight(const TPlayerCommand* command)
    : TPlayerActor(PlayerPictures.get(), PlayerSounds, AllocateSprite()), Command(command) {}

void TKnight::PlaceAt(int32_t tileX, int32_t tileY) {
  TPlayerActor::PlaceAt(tileX, tileY);
  EffectSprite = AllocateSprite();
}

void TKnight::Step() {
  const bool keptInView = Companion && Companion->Driven && IsSpriteSlot(Companion->Sprite);
  if (!keptInView) {
    WalkStep();
    return;
  }
  const TSpriteSlot& torch = Companion->Slot();
  StepWithin([&](int32_t x, int32_t y) { return ViewOverhang(x, y, torch.X, torch.Y); });
}

bool TKnight::CheckAttackButton() {
  const bool pressed = Command && Command->Attack;
  if (AttackHeld) {
    // The latch opens only once the key is seen up.
    AttackHeld = pressed;
    return false;
  }
  if (!pressed) return false;
  Attack();
  AttackHeld = true;
  return true;
}

void TKnight::Update() {
  CountSoundTick();
  const Direction dir = Command ? Command->Walk : DIR_NONE;
  if (!IsSpriteSlot(Sprite)) return;

  switch (State) {
    case STATE_HURT: RecoverOrDie(*this); break;
    case STATE_ATTACK:
      ++Counter;
      if (Counter == STRIKE_BOX_TICKS && IsSpriteSlot(EffectSprite)) {
        SpriteSlots[EffectSprite].Y = SPRITE_UNUSED;
      }
      if (Counter == STRIKE_TICKS) {
        Counter = 0;
        ShowFrame(PICTURE_STAND);
        State = STATE_READY;
      }
      break;
    case STATE_DEAD: break;
    case STATE_WALK:
      if (CheckAttackButton()) break;
      if (dir == DIR_NONE) {
        // He stops in whatever walking frame he had.
        State = STATE_READY;
        break;
      }
      WalkOn(dir, [this] { Step(); });
      break;
    default:
      if (dir != DIR_NONE) {
        State = STATE_WALK;
        if (dir != Facing) {
          Facing = dir;
          Counter = 0;
          ShowFrame(PICTURE_STAND);
        }
      }
      CheckAttackButton();
      break;
  }
}

void TKnight::Hurt(int32_t damage) {
  if (!IsSpriteSlot(Sprite)) return;
  switch (State) {
    case STATE_ATTACK:
      // Striking covers him: the blow is parried and the strike goes on.
      PlaySound(Sounds.Parry);
      ShowFrame(PICTURE_BLOCK);
      break;
    case STATE_READY:
    case STATE_WALK: TakeDamage(damage); break;
    default: break;
  }
}

TTorchMan::TTorchMan(const TPlayerCommand* command)
    : TPlayerActor(TorchManPictures.get(), TorchManSounds, AllocateSprite(),
                   {TorchPanelEmpty, TorchPanelFull}),
      Command(command) {}

void TTorchMan::TakeControl() {
  if (Driven) return;
  Driven = true;
  if (State == STATE_HURT || State == STATE_DEAD) return;
  State = STATE_READY;
  Counter = 0;
  ShowFrame(PICTURE_STAND);
}

void TTorchMan::PlaceAt(int32_t tileX, int32_t tileY) {
  TPlayerActor::PlaceAt(tileX, tileY);
  SetLightSource(Sprite);
}

void TTorchMan::Update() {
  CountSoundTick();
  if (Driven) {
    UpdateDriven();
  } else {
    UpdateFollowing();
  }
}

void TTorchMan::UpdateDriven() {
  if (!IsSpriteSlot(Sprite)) return;
  const TPlayerCommand idle;
  const TPlayerCommand& command = Command ? *Command : idle;
  // The torch raised wards every blow until the button is let go; he stands meanwhile.
  auto raiseTorch = [this] {
    if (State == STATE_BLOCK) return;
    State = STATE_BLOCK;
    ShowFrame(PICTURE_BLOCK);
  };
  switch (State) {
    case STATE_HURT:
      RecoverOrDie(*this);
      // Up again with the button held, the torch goes up in the same step: the monsters move
      // after him, and a blow still landing would otherwise find him open for that one step.
      if (State == STATE_READY && command.Attack) raiseTorch();
      break;
    case STATE_DEAD: break;
    default:
      if (command.Attack) {
        raiseTorch();
      } else if (command.Walk == DIR_NONE) {
        if (State != STATE_READY) {
          State = STATE_READY;
          Counter = 0;
          ShowFrame(PICTURE_STAND);
        }
      } else {
        if (State != STATE_WALK) Counter = 0;
        State = STATE_WALK;
        WalkOn(command.Walk, [this] {
          const TCharacterActor* knight =
              Leader ? dynamic_cast<const TCharacterActor*>(Leader) : nullptr;
          if (!knight || !IsSpriteSlot(knight->Sprite)) {
            WalkStep();
            return;
          }
          const TSpriteSlot& leader = knight->Slot();
          StepWithin([&](int32_t x, int32_t y) { return ViewOverhang(leader.X, leader.Y, x, y); });
        });
      }
      break;
  }
}

void TTorchMan::UpdateFollowing() {
  if (Leader == nullptr || !IsSpriteSlot(Sprite)) return;
  TCharacterActor& leader = AsCharacter(*Leader);
  if (!IsSpriteSlot(leader.Sprite)) return;

  const TSpriteSlot& own = Slot();
  const TSpriteSlot& target = leader.Slot();
  auto distance = [&] { return DistanceSq(own.X, own.Y, target.X, target.Y); };
  auto aim = [&] { Facing = DirectionTo(own.X, own.Y, target.X, target.Y); };

  switch (State) {
    case STATE_HURT: RecoverOrDie(*this); break;
    case STATE_DEAD: break;
    case STATE_THINK:
      if (Fights(leader)) {
        Counter = WAIT_AFTER_FIGHT;
        break;
      }
      if (--Counter < 1) {
        State = STATE_READY;
        ShowFrame(PICTURE_STAND);
      }
      break;
    case STATE_WALK:
      WalkStep();
      // Walks straight and aims again only once a walk cycle.
      if (++Counter >= WALK_CYCLE_TICKS) {
        aim();
        Counter = 0;
        if (Fights(leader) || distance() <= NEAR_LEADER) State = STATE_READY;
      } else if (distance() <= NEAR_LEADER) {
        State = STATE_READY;
      }
      ShowFrame(Counter / TICKS_PER_WALK_FRAME);
      break;
    default:
      if (Fights(leader)) {
        Counter = WAIT_AFTER_FIGHT;
        State = STATE_THINK;
      } else {
        aim();
        const bool leaderStands = leader.State == STATE_IDLE || leader.State == STATE_READY ||
                                  leader.State == STATE_THINK;
        if (leaderStands) {
          if (distance() > NEAR_LEADER) State = STATE_WALK;
        } else if (distance() >= FAR_LEADER) {
          Counter = 0;
          State = STATE_WALK;
        }
      }
      ShowFrame(PICTURE_STAND);
      break;
  }
}

void TTorchMan::Hurt(int32_t damage) {
  if (!IsSpriteSlot(Sprite)) return;
  if (Driven) {
    // Player 2 decides: the raised torch wards the blow, anything else takes it.
    if (State == STATE_BLOCK) {
      PlaySound(Sounds.Parry);
    } else {
      TakeDamage(damage);
    }
    return;
  }
  switch (State) {
    case STATE_DEAD: break;
    case STATE_READY:
    case STATE_WALK: TakeDamage(damage); break;
    default:
      // Waiting or already hurt, he holds the torch up: two blows in ten are blocked.
      if (Random(10) >= 2) {
        TakeDamage(damage);
      } else {
        PlaySound(Sounds.Parry);
        ShowFrame(PICTURE_BLOCK);
        Counter = WAIT_AFTER_BLOCK;
        State = STATE_THINK;
      }
      break;
  }
}
