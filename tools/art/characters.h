// The character sprite sheets, drawn in code.
#pragma once

#include "art/figure_rig.h"
#include "data/monster_kinds.h"
#include "graphics/allegro_ptr.h"

// The heroes, then the monsters in the order of their kinds' rows (data/monster_kinds.h).
enum class TFigure { Knight, TorchBearer, Skeleton, Zombie };

// The figure of MONSTER_KINDS[kind]. Called by makedata for the monsters' sheets.
constexpr TFigure MonsterFigure(int kind) {
  return static_cast<TFigure>(static_cast<int>(TFigure::Skeleton) + kind);
}
static_assert(MonsterFigure(MONSTER_SKELETON) == TFigure::Skeleton &&
                  MonsterFigure(MONSTER_ZOMBIE) == TFigure::Zombie &&
                  MonsterFigure(MONSTER_KIND_COUNT - 1) == TFigure::Zombie,
              "one figure for each monster kind, in the rows' order");

constexpr int FRAME_SIZE = 256;

// A 2048 x 2048 sheet: rows facing W, NW, N, NE, E, SE, S, SW; columns standing, walk 2..4,
// strike, block, hurt, dead. Background in the mask colour, current colour depth (32 bits).
// Deterministic: the same figure always gives the same pixels. Called by makedata, the preview
// and the art tests.
BitmapPtr DrawCharacterSheet(TFigure figure);

// Paints one frame of the sheet into the canvas (cleared first, finished with outline and hurt
// flash), scale times bigger with frame point (left, top) at the canvas's corner, and tells
// where its judged points lie on the canvas. Called per frame by DrawCharacterSheet, by the
// art tests for the marks, and by makeicons to draw the icons at their own size.
TFrameMarks PaintFrame(TFigure figure, int row, int column, TCanvas& canvas, float scale = 1,
                       float left = 0, float top = 0);
