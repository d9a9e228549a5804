// Heroes: the player actor with camera and status panel, the knight and the torch-bearer.
#include "actors/player.h"

#include "graphics/light.h"
#include "main/startup.h"

TPlayerActor::TPlayerActor(const TCharacterPictureList* pictures, const TSampleSet& sounds,
                           int32_t sprite)
    : TCharacterActor(pictures, sounds, sprite) {
  if (PanelFull) StatusBitmap.reset(create_bitmap(PanelFull->w, PanelFull->h));
  Kind = KIND_PLAYER;
}

void TPlayerActor::PlaceAt(int32_t tileX, int32_t tileY) {
  Health = 10;
  ShownHealth = 10;
  Sprite = AllocateSprite();
  State = STATE_READY;
  Facing = DIR_S;
  if (StatusBitmap && PanelFull) {
    blit(PanelFull, StatusBitmap.get(), 0, 0, 0, 0, StatusBitmap->w, StatusBitmap->h);
  }
  if (Sprite < 0) return;
  TSpriteSlot& slot = Slot();
  slot.X = tileX * 64;
  slot.Y = tileY * 64;
  slot.OffsetX = CHARACTER_OFFSET_X;
  slot.OffsetY = CHARACTER_OFFSET_Y;
  ShowFrame(PICTURE_STAND);
}

void TPlayerActor::CameraOrigin(int32_t& x, int32_t& y) const {
  x = 0;
  y = 0;
}

void TPlayerActor::DrawStatus(BITMAP*, int, int) {}

TKnight::TKnight() : TPlayerActor(PlayerPictures.get(), PlayerSounds, AllocateSprite()) {}

void TKnight::PlaceAt(int32_t tileX, int32_t tileY) {
  TPlayerActor::PlaceAt(tileX, tileY);
  EffectSprite = AllocateSprite();
}

void TKnight::Update() {}
void TKnight::Hurt(int32_t) {}
bool TKnight::CheckAttackButton() { return false; }

TTorchMan::TTorchMan() : TPlayerActor(TorchManPictures.get(), PlayerSounds, AllocateSprite()) {}

void TTorchMan::PlaceAt(int32_t tileX, int32_t tileY) {
  TPlayerActor::PlaceAt(tileX, tileY);
  SetLightSource(Sprite);
}

void TTorchMan::Update() {}
void TTorchMan::Hurt(int32_t) {}
