// The character sprite sheets, drawn in code from a posed body rig per frame.
#include "art/characters.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// How strongly a hurt frame flashes (see TCanvas::Finish).
constexpr float HURT_STRENGTH = 1.0f;

// Map pixels a character walks while one walk frame shows: a frame shows for 10 ticks, heroes
// step every tick, monsters every tick or every other one, as their kind says.
constexpr float WALK_FRAME_TICKS = 10;
float WalkPace(TFigure figure) {
  const int kind = static_cast<int>(figure) - static_cast<int>(MonsterFigure(0));
  if (kind < 0 || kind >= MONSTER_KIND_COUNT) return WALK_FRAME_TICKS;
  return MONSTER_KINDS[kind].Timing.StepEveryTick ? WALK_FRAME_TICKS : WALK_FRAME_TICKS / 2;
}

void PaintFigure(TFigure figure, TPainter& painter, TPose pose) {
  switch (figure) {
    case TFigure::Knight: PaintKnight(painter, pose); return;
    case TFigure::TorchBearer: PaintTorchBearer(painter, pose); return;
    case TFigure::Skeleton: PaintSkeleton(painter, pose); return;
    case TFigure::Zombie: PaintZombie(painter, pose); return;
  }
}

TFrameMarks Paint(TFigure figure, int row, TPose pose, TVec nudge, TCanvas& canvas, float scale,
                  float left, float top) {
  canvas.Clear();
  TView view(row, pose, WalkPace(figure));
  view.Frame(scale, left, top);
  view.NudgeStanding(nudge);
  TPainter painter(canvas, view);
  PaintFigure(figure, painter, pose);
  // Drawn bigger, the rim keeps half its width in frame pixels.
  canvas.Finish(pose == TPose::Hurt ? HURT_STRENGTH : 0,
                std::max(1, static_cast<int>(scale / 2 + 0.5f)));
  return painter.Marks();
}

// Turning on the spot shows one standing frame after another: each has its upper body moved
// over its hips until its middle lies where the figure's middle lies facing south, and on the
// footprint's middle line.
TVec StandingNudge(TFigure figure, int row, TCanvas& canvas) {
  constexpr int ROW_S = 6, ROUNDS = 5;
  constexpr float MOST = 12;  // pixels; further would tip the figure over
  Paint(figure, ROW_S, TPose::Stand, {}, canvas, 1, 0, 0);
  const TVec goal{FRAME_MIDDLE_X, canvas.Centroid().Y, 0};
  TVec nudge;
  for (int round = 0; round < ROUNDS; ++round) {
    Paint(figure, row, TPose::Stand, nudge, canvas, 1, 0, 0);
    const TVec miss = goal - canvas.Centroid();
    nudge = nudge + TView::GroundFor(miss.X, miss.Y);
    const TVec most = TView::GroundFor(MOST, MOST);
    nudge.X = std::clamp(nudge.X, -most.X, most.X);
    nudge.Y = std::clamp(nudge.Y, -most.Y, most.Y);
  }
  return nudge;
}

// Worked out once per figure and facing: the walk frames share it, so the body keeps its even
// pace over the feet from the standing frame on.
TVec WalkNudge(TFigure figure, int row, TCanvas& canvas) {
  static std::map<std::pair<int, int>, TVec> known;
  const std::pair<int, int> key{static_cast<int>(figure), row & 7};
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  const TVec nudge = StandingNudge(figure, row & 7, canvas);
  known[key] = nudge;
  return nudge;
}

}  // namespace

TFrameMarks PaintFrame(TFigure figure, int row, int column, TCanvas& canvas, float scale,
                       float left, float top) {
  const TPose pose = static_cast<TPose>(column & 7);
  const TVec nudge = pose <= TPose::Walk4 ? WalkNudge(figure, row, canvas) : TVec{};
  return Paint(figure, row, pose, nudge, canvas, scale, left, top);
}

BitmapPtr DrawCharacterSheet(TFigure figure) {
  BitmapPtr sheet(create_bitmap_ex(32, 8 * FRAME_SIZE, 8 * FRAME_SIZE));
  if (!sheet) throw std::runtime_error("Can't make a character sheet.");
  clear_to_color(sheet.get(), bitmap_mask_color(sheet.get()));
  TCanvas canvas;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      PaintFrame(figure, row, column, canvas);
      canvas.CopyTo(sheet.get(), column * FRAME_SIZE, row * FRAME_SIZE);
    }
  }
  return sheet;
}
