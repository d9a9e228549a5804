// The character sprite sheets, drawn in code from a posed body rig per frame.
#include "art/characters.h"

#include <stdexcept>

#include "art/figure_rig.h"

namespace {

// How far hurt frames flush the figure red.
constexpr float HURT_REDNESS = 0.3f;

// Map pixels a character walks while one walk frame shows: a frame shows for 10 ticks, heroes
// and skeletons step every tick, zombies every other tick.
constexpr float WALK_FRAME_TICKS = 10;
float WalkPace(TFigure figure) {
  return figure == TFigure::Zombie ? WALK_FRAME_TICKS / 2 : WALK_FRAME_TICKS;
}

void PaintFigure(TFigure figure, TPainter& painter, TPose pose) {
  switch (figure) {
    case TFigure::Knight: PaintKnight(painter, pose); return;
    case TFigure::TorchBearer: PaintTorchBearer(painter, pose); return;
    case TFigure::Skeleton: PaintSkeleton(painter, pose); return;
    case TFigure::Zombie: PaintZombie(painter, pose); return;
  }
}

}  // namespace

BitmapPtr DrawCharacterSheet(TFigure figure) {
  BitmapPtr sheet(create_bitmap_ex(32, 8 * FRAME_SIZE, 8 * FRAME_SIZE));
  if (!sheet) throw std::runtime_error("Can't make a character sheet.");
  clear_to_color(sheet.get(), bitmap_mask_color(sheet.get()));
  TCanvas canvas;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const TPose pose = static_cast<TPose>(column);
      canvas.Clear();
      const TView view(row, pose == TPose::Dead, WalkPace(figure));
      TPainter painter(canvas, view);
      PaintFigure(figure, painter, pose);
      canvas.Finish(pose == TPose::Hurt ? HURT_REDNESS : 0);
      canvas.CopyTo(sheet.get(), column * FRAME_SIZE, row * FRAME_SIZE);
    }
  }
  return sheet;
}
