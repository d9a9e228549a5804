// Heroes: the player actor with camera and status panel, the knight and the torch-bearer.
#pragma once

#include "actors/actor.h"

// The two pictures a hero's health panel is composed from. Borrowed from the data.
struct THeartPanels {
  BITMAP* Empty = nullptr;
  BITMAP* Full = nullptr;
};

class TPlayerActor : public TCharacterActor {
 public:
  // The panels default to the shared pair; the torch-bearer passes his own.
  TPlayerActor(const TCharacterPictureList* pictures, const TSampleSet& sounds, int32_t sprite,
               THeartPanels panels = {PanelEmpty, PanelFull});

  // Called by level generation for each hero: full health, a new slot, standing at the tile.
  virtual void PlaceAt(int32_t tileX, int32_t tileY);
  // Called once per frame by the game loop (torch-bearer): the view's top-left world pixel.
  void CameraOrigin(int32_t& x, int32_t& y) const;
  // Called once per frame by the game loop for each hero: its health panel at (x, y).
  void DrawStatus(BITMAP* dest, int x, int y);

  int32_t ShownHealth = 0;
  BitmapPtr StatusBitmap;
  THeartPanels Panels;
};

class TKnight : public TPlayerActor {
 public:
  TKnight();
  void Update() override;
  void Hurt(int32_t damage) override;
  void PlaceAt(int32_t tileX, int32_t tileY) override;
  // Starts an attack on a fresh press of button 0; reports whether it did.
  bool CheckAttackButton();

  bool AttackHeld = false;
};

class TTorchMan : public TPlayerActor {
 public:
  TTorchMan();
  void Update() override;
  void Hurt(int32_t damage) override;
  void PlaceAt(int32_t tileX, int32_t tileY) override;

  TActor* Leader = nullptr;  // not owned
};
