// Heroes: the player actor with camera and status panel, the knight and the torch-bearer.
#pragma once

#include <functional>

#include "actors/actor.h"
#include "actors/usrInput.h"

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
  // A walking step in the Facing direction, WalkStep's, less each axis on which `overhang`
  // (how far a position puts the knight outside the view, in pixels) would grow past zero.
  void StepWithin(const std::function<int32_t(int32_t x, int32_t y)>& overhang);
  // One tick of walking towards `dir`, for a hero a player drives: faces it, steps with
  // `step`, and shows the walk cycle's next frame.
  void WalkOn(Direction dir, const std::function<void()>& step);
  // Called once per frame by the game loop for each hero: its health panel at (x, y).
  void DrawStatus(BITMAP* dest, int x, int y);

  int32_t ShownHealth = 0;
  BitmapPtr StatusBitmap;
  THeartPanels Panels;
};

// The view's top-left world pixel (x, y) when the torch-bearer stands at (heroX, heroY): him in
// the middle of a view of the back buffer's size, held inside the map. Called by CameraOrigin
// and the view rule.
void ViewOrigin(int32_t heroX, int32_t heroY, int32_t& x, int32_t& y);
// How far, in pixels summed over both axes, the knight's footprint at (knightX, knightY) lies
// outside the view the torch-bearer at (torchX, torchY) gives; 0 inside. With two players no
// step may make it grow.
int32_t ViewOverhang(int32_t knightX, int32_t knightY, int32_t torchX, int32_t torchY);

class TTorchMan;

class TKnight : public TPlayerActor {
 public:
  // `command` is where player 1's command arrives each step (not owned); without one nobody
  // drives him and he stands.
  explicit TKnight(const TPlayerCommand* command = nullptr);
  void Update() override;
  void Hurt(int32_t damage) override;
  void PlaceAt(int32_t tileX, int32_t tileY) override;
  // Starts an attack on a fresh press of the attack button; reports whether it did.
  bool CheckAttackButton();

  bool AttackHeld = false;
  const TPlayerCommand* Command;
  // The torch-bearer whose view he keeps to while player 2 drives him (not owned).
  TTorchMan* Companion = nullptr;

 private:
  void Step();
};

class TTorchMan : public TPlayerActor {
 public:
  // `command` is where player 2's command arrives each step (not owned); it counts only once
  // player 2 drives him.
  explicit TTorchMan(const TPlayerCommand* command = nullptr);
  void Update() override;
  void Hurt(int32_t damage) override;
  void PlaceAt(int32_t tileX, int32_t tileY) override;
  // Player 2 drives him from now on to the end of the game: called when a two-player game
  // starts and when player 2 joins. A follow walk or wait ends where he stands; hurt or dead,
  // he stays so.
  void TakeControl();

  TActor* Leader = nullptr;  // not owned
  const TPlayerCommand* Command;
  bool Driven = false;

 private:
  void UpdateFollowing();
  void UpdateDriven();
};
