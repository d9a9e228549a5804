// The drawn art as it reads in play: feet that stand and do not slide, strikes that reach out,
// figures that stand and turn on the spot, hearts that show against the dark floor, and rims
// without seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/characters.h"
#include "art/panels.h"
#include "art/portrait.h"
#include "art/tiles.h"
#include "testkit.h"

// A failing case names its figure rather than dumping its bytes; found by argument lookup, so
// it stands beside TFigure in the global namespace.
static void PrintTo(TFigure figure, std::ostream* os) {
  static const char* const NAMES[4] = {"Knight", "TorchBearer", "Skeleton", "Zombie"};
  *os << NAMES[static_cast<int>(figure)];
}

namespace {

constexpr int STANDING = 0, STRIKE = 4, BLOCK = 5, HURT = 6;
constexpr int ROW_N = 2, ROW_S = 6;
constexpr int FOOT_LINE = 185, FOOT_LINE_SLACK = 2;
constexpr int FEET_MIDDLE_X = 127, FEET_MIDDLE_SLACK = 4;

const char* const FIGURE_NAMES[4] = {"Knight", "TorchBearer", "Skeleton", "Zombie"};
const char* const FACING_NAMES[8] = {"W", "NW", "N", "NE", "E", "SE", "S", "SW"};
// Map steps of each sheet row's facing.
constexpr int FACING_DX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int FACING_DY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Map pixels walked while one walk frame shows: ten ticks a frame; heroes and skeletons step
// every tick, zombies every other tick.
int WalkPace(TFigure figure) { return figure == TFigure::Zombie ? 5 : 10; }

double Luma(int colour) {
  return 0.299 * getr32(colour) + 0.587 * getg32(colour) + 0.114 * getb32(colour);
}

// One frame of a sheet as a mask of opaque pixels.
class TFrame {
 public:
  TFrame(BITMAP* sheet, int row, int column)
      : Opaque(FRAME_SIZE * FRAME_SIZE, false), Colours(FRAME_SIZE * FRAME_SIZE, 0) {
    const int mask = bitmap_mask_color(sheet);
    for (int y = 0; y < FRAME_SIZE; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x) {
        const int c = getpixel(sheet, column * FRAME_SIZE + x, row * FRAME_SIZE + y);
        Opaque[y * FRAME_SIZE + x] = c != mask;
        Colours[y * FRAME_SIZE + x] = c;
      }
  }
  int ColourAt(int x, int y) const { return Colours[y * FRAME_SIZE + x]; }
  // Inside the figure, off its outline.
  bool Inside(int x, int y) const {
    return At(x, y) && At(x - 1, y) && At(x + 1, y) && At(x, y - 1) && At(x, y + 1);
  }
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < FRAME_SIZE && y < FRAME_SIZE && Opaque[y * FRAME_SIZE + x];
  }
  int Lowest() const {
    for (int y = FRAME_SIZE - 1; y >= 0; --y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y)) return y;
    return -1;
  }
  // Where the figure meets the floor: the middle of the span of its lowest rows, which hold
  // both feet when seen side on.
  double FeetMiddleX() const {
    const int lowest = Lowest();
    int left = FRAME_SIZE, right = -1;
    for (int y = lowest - 8; y <= lowest; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return (left + right) / 2.0;
  }
  // The undersides of the legs and feet: opaque pixels over a clear one, in the lowest part of
  // the figure.
  // Whether an opaque pixel lies within reach of the point.
  bool Near(double px, double py, int reach) const {
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  std::array<double, 2> Centroid() const {
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < FRAME_SIZE; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y)) {
          sx += x;
          sy += y;
          ++count;
        }
    return {sx / std::max(1, count), sy / std::max(1, count)};
  }
  std::vector<std::array<int, 2>> Soles() const {
    std::vector<std::array<int, 2>> soles;
    const int lowest = Lowest();
    for (int y = lowest - 30; y <= lowest; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y) && !At(x, y + 1)) soles.push_back({x, y});
    return soles;
  }

 private:
  std::vector<bool> Opaque;
  std::vector<int> Colours;
};

// Each sheet drawn once per process, and only when a test asks for it.
BITMAP* SheetOf(TFigure figure) {
  // Allegro goes first so that its exit handler runs after the cache is gone: the other way
  // round the cache outlives Allegro, cannot free its sheets and leaks them.
  EnsureHeadlessAllegro();
  static std::array<BitmapPtr, 4> sheets;
  BitmapPtr& sheet = sheets[static_cast<int>(figure)];
  if (!sheet) sheet = DrawCharacterSheet(figure);
  return sheet.get();
}

struct TFacingCase {
  TFigure Figure;
  int Row;  // sheet row: facing W, NW, N, NE, E, SE, S, SW
};

std::vector<TFacingCase> EveryFacingOf(std::vector<TFigure> figures) {
  std::vector<TFacingCase> cases;
  for (TFigure figure : figures)
    for (int row = 0; row < 8; ++row) cases.push_back({figure, row});
  return cases;
}

std::string FacingCaseName(const TFacingCase& c) {
  return std::string(FIGURE_NAMES[static_cast<int>(c.Figure)]) + "_facing_" + FACING_NAMES[c.Row];
}

std::string CaseName(const ::testing::TestParamInfo<TFacingCase>& info) {
  return FacingCaseName(info.param);
}

// A failing case names itself in the messages too, not as bytes.
void PrintTo(const TFacingCase& c, std::ostream* os) { *os << FacingCaseName(c); }

class WalkCycle : public ::testing::TestWithParam<TFacingCase> {
 protected:
  TFrame Frame(int column) const {
    return TFrame(SheetOf(GetParam().Figure), GetParam().Row, column);
  }
};

TEST_P(WalkCycle, EveryFrameStandsOnTheFootLineMidFootprint) {
  for (int column = 0; column < 4; ++column) {
    const TFrame frame = Frame(column);
    EXPECT_NEAR(FOOT_LINE, frame.Lowest(), FOOT_LINE_SLACK) << "walk frame " << column + 1;
    EXPECT_NEAR(FEET_MIDDLE_X, frame.FeetMiddleX(), FEET_MIDDLE_SLACK)
        << "walk frame " << column + 1;
  }
}

// From one walk frame to the next the character moves on by its pace; a foot that stays on
// the floor shows as the same underside moved back by as much within the frame.
TEST_P(WalkCycle, APlantedFootKeepsItsPlaceOnTheFloor) {
  constexpr int MOST_SLIDE = 2;   // pixels a frame
  constexpr int SOLE_PIXELS = 4;  // an underside this long counts as a foot
  const int pace = WalkPace(GetParam().Figure);
  const int backX = -pace * FACING_DX[GetParam().Row], backY = -pace * FACING_DY[GetParam().Row];
  for (int column = 0; column < 4; ++column) {
    const TFrame from = Frame(column), to = Frame((column + 1) % 4);
    const auto soles = from.Soles();
    const auto landed = to.Soles();
    std::vector<bool> isSole(FRAME_SIZE * FRAME_SIZE, false);
    for (const auto& p : landed) isSole[p[1] * FRAME_SIZE + p[0]] = true;
    int best = 0;
    for (int dy = -MOST_SLIDE; dy <= MOST_SLIDE; ++dy) {
      for (int dx = -MOST_SLIDE; dx <= MOST_SLIDE; ++dx) {
        int kept = 0;
        for (const auto& p : soles) {
          const int x = p[0] + backX + dx, y = p[1] + backY + dy;
          if (x >= 0 && y >= 0 && x < FRAME_SIZE && y < FRAME_SIZE && isSole[y * FRAME_SIZE + x])
            ++kept;
        }
        best = std::max(best, kept);
      }
    }
    EXPECT_GE(best, SOLE_PIXELS) << "no foot stays put from walk frame " << column + 1
                                 << " to walk frame " << (column + 1) % 4 + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, WalkCycle,
                         ::testing::ValuesIn(EveryFacingOf({TFigure::Knight, TFigure::TorchBearer,
                                                            TFigure::Skeleton, TFigure::Zombie})),
                         CaseName);

class Strike : public ::testing::TestWithParam<TFacingCase> {};

// How far a silhouette reaches along the facing, from the standing figure's middle.
struct TReach {
  double Standing = -1e9, StrikeClear = -1e9;
  int ClearPixels = 0;  // strike pixels outside the standing figure, ahead of its middle
};

constexpr int LEG_HEIGHT = 24;  // the shins and feet, above the figure's lowest pixel

TReach MeasureReach(const TFacingCase& c) {
  BITMAP* sheet = SheetOf(c.Figure);
  const TFrame standing(sheet, c.Row, 0), strike(sheet, c.Row, STRIKE);
  const double length = std::hypot(FACING_DX[c.Row], FACING_DY[c.Row]);
  const double ux = FACING_DX[c.Row] / length, uy = FACING_DY[c.Row] / length;
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = 0; y < FRAME_SIZE; ++y)
    for (int x = 0; x < FRAME_SIZE; ++x)
      if (standing.At(x, y)) {
        sx += x;
        sy += y;
        ++count;
      }
  const double mx = sx / count, my = sy / count;
  TReach reach;
  // The feet move between the two frames too; they are no weapon.
  const int legsFrom = strike.Lowest() - LEG_HEIGHT;
  for (int y = 0; y < FRAME_SIZE; ++y) {
    for (int x = 0; x < FRAME_SIZE; ++x) {
      const double along = (x - mx) * ux + (y - my) * uy;
      if (standing.At(x, y)) reach.Standing = std::max(reach.Standing, along);
      if (!strike.At(x, y) || y >= legsFrom) continue;
      // Clear of the standing figure by a margin, so a blade over the body does not count.
      bool clear = true;
      for (int dy = -3; dy <= 3 && clear; ++dy)
        for (int dx = -3; dx <= 3 && clear; ++dx)
          if (standing.At(x + dx, y + dy)) clear = false;
      if (!clear) continue;
      reach.StrikeClear = std::max(reach.StrikeClear, along);
      if (along > 0) ++reach.ClearPixels;
    }
  }
  return reach;
}

// The weapon (the zombie's claws) reaches out ahead, clear of the body. Side on and from
// behind that is beyond all of the standing figure. Seen from the front, reaching towards the
// viewer goes down the screen over the figure's own legs: there the weapon has to show clear
// of the body, well below its middle, not over the chest.
TEST_P(Strike, TheWeaponReachesOutInTheFacingsDirection) {
  constexpr double AHEAD_OF_MIDDLE = 30, AHEAD_OF_MIDDLE_SEEN_FROM_THE_FRONT = 15;
  constexpr double BEYOND_STANDING = 8;
  constexpr int WEAPON_PIXELS = 60;
  const TReach reach = MeasureReach(GetParam());
  EXPECT_GE(reach.ClearPixels, WEAPON_PIXELS)
      << "strike reach " << reach.StrikeClear << ", standing " << reach.Standing;
  // The zombie stands with its arms already out; from behind, what lies beyond its standing
  // figure up the screen is its head, which its claws close in under (Reach below). Its reach
  // there is measured against its own body instead (art_motion_test.cpp).
  const bool reachesOverItsHead = GetParam().Figure == TFigure::Zombie && GetParam().Row == ROW_N;
  if (FACING_DY[GetParam().Row] > 0) {
    EXPECT_GE(reach.StrikeClear, AHEAD_OF_MIDDLE_SEEN_FROM_THE_FRONT);
  } else {
    EXPECT_GE(reach.StrikeClear, AHEAD_OF_MIDDLE);
    if (!reachesOverItsHead) {
      EXPECT_GE(reach.StrikeClear, reach.Standing + BEYOND_STANDING);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Strikers, Strike,
                         ::testing::ValuesIn(EveryFacingOf({TFigure::Knight, TFigure::Skeleton,
                                                            TFigure::Zombie})),
                         CaseName);

// ---- Standing, turning and fighting on the feet.

// Where a frame's judged points lie, painted once more the way the sheet paints it.
TFrameMarks MarksOf(TFigure figure, int row, int column) {
  EnsureHeadlessAllegro();
  static TCanvas canvas;
  return PaintFrame(figure, row, column, canvas);
}

const char* ColumnName(int column) {
  static const char* const NAMES[8] = {"standing", "walk 2", "walk 3", "walk 4",
                                       "strike",   "block",  "hurt",   "dead"};
  return NAMES[column & 7];
}

// A marked point lies on the figure as drawn in the sheet.
::testing::AssertionResult DrawnAt(const TFrame& frame, const TFrameMarks& marks, TMark mark,
                                   const char* what) {
  if (!marks.Has(mark)) return ::testing::AssertionFailure() << what << " is not marked";
  if (!frame.Near(marks[mark].X, marks[mark].Y, 2))
    return ::testing::AssertionFailure()
           << what << " at (" << marks[mark].X << ", " << marks[mark].Y << ") is not drawn there";
  return ::testing::AssertionSuccess();
}

const std::vector<TFigure> EVERY_FIGURE = {TFigure::Knight, TFigure::TorchBearer, TFigure::Skeleton,
                                           TFigure::Zombie};

class FightFrame : public ::testing::TestWithParam<TFacingCase> {};

// The lowest row of the figure leaving out a blade, which may reach down past the feet into the
// tile ahead.
int LowestBesideTheBlade(const TFrame& frame, const TFrameMarks& marks) {
  if (!marks.Has(TMark::BladeTip) || !marks.Has(TMark::BladeHilt)) return frame.Lowest();
  constexpr double BLADE_WIDTH = 4;
  const TVec a = marks[TMark::BladeHilt], b = marks[TMark::BladeTip];
  const double ex = b.X - a.X, ey = b.Y - a.Y, length2 = std::max(1e-6, ex * ex + ey * ey);
  for (int y = FRAME_SIZE - 1; y >= 0; --y)
    for (int x = 0; x < FRAME_SIZE; ++x) {
      if (!frame.At(x, y)) continue;
      const double t = std::clamp(((x - a.X) * ex + (y - a.Y) * ey) / length2, 0.0, 1.0);
      if (std::hypot(x - a.X - t * ex, y - a.Y - t * ey) > BLADE_WIDTH) return y;
    }
  return -1;
}

// A strike, a block and a blow taken all stand on the footprint's foot line, as the walk does.
TEST_P(FightFrame, StandsOnTheFootLine) {
  constexpr int HIGHEST = 184, LOWEST = 188;
  for (int column : {STRIKE, BLOCK, HURT}) {
    const TFrame frame(SheetOf(GetParam().Figure), GetParam().Row, column);
    const int lowest =
        LowestBesideTheBlade(frame, MarksOf(GetParam().Figure, GetParam().Row, column));
    EXPECT_GE(lowest, HIGHEST) << ColumnName(column);
    EXPECT_LE(lowest, LOWEST) << ColumnName(column);
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, FightFrame, ::testing::ValuesIn(EveryFacingOf(EVERY_FIGURE)),
                         CaseName);

class Stance : public ::testing::TestWithParam<TFacingCase> {};

// Standing, both feet are down close together under the figure: no foot held up behind.
TEST_P(Stance, TheFeetStandCloseTogetherOnTheFootprintMiddle) {
  constexpr double MOST_APART = 8;
  const TFrame frame(SheetOf(GetParam().Figure), GetParam().Row, STANDING);
  const TFrameMarks marks = MarksOf(GetParam().Figure, GetParam().Row, STANDING);
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::RightFoot, "the right foot"));
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::LeftFoot, "the left foot"));
  const TVec right = marks[TMark::RightFoot], left = marks[TMark::LeftFoot];
  EXPECT_LE(std::hypot(right.X - left.X, right.Y - left.Y), MOST_APART)
      << "right foot (" << right.X << ", " << right.Y << "), left (" << left.X << ", " << left.Y
      << ")";
  EXPECT_NEAR(FEET_MIDDLE_X, (right.X + left.X) / 2, FEET_MIDDLE_SLACK);
}

// The narrow stance is the standing frame's alone: in the walk frames with both feet down the
// stride still spans a step and a half of the character's pace.
TEST_P(Stance, TheWalkStillStrides) {
  const double leastApart = 1.5 * WalkPace(GetParam().Figure);
  for (int column : {1, 3}) {
    const TFrameMarks marks = MarksOf(GetParam().Figure, GetParam().Row, column);
    const TVec right = marks[TMark::RightFoot], left = marks[TMark::LeftFoot];
    EXPECT_GE(std::hypot(right.X - left.X, right.Y - left.Y), leastApart) << ColumnName(column);
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, Stance, ::testing::ValuesIn(EveryFacingOf(EVERY_FIGURE)),
                         CaseName);

class Turning : public ::testing::TestWithParam<TFigure> {};

// Turning on the spot shows the standing frames of one facing after another: their middles
// stay together, so the figure does not hop.
TEST_P(Turning, TheStandingFigureKeepsItsMiddleInEveryFacing) {
  constexpr double MOST_SPREAD = 4;
  double least[2] = {1e9, 1e9}, most[2] = {-1e9, -1e9};
  for (int row = 0; row < 8; ++row) {
    const auto middle = TFrame(SheetOf(GetParam()), row, STANDING).Centroid();
    for (int axis = 0; axis < 2; ++axis) {
      least[axis] = std::min(least[axis], middle[axis]);
      most[axis] = std::max(most[axis], middle[axis]);
    }
  }
  EXPECT_LE(most[0] - least[0], MOST_SPREAD) << "x from " << least[0] << " to " << most[0];
  EXPECT_LE(most[1] - least[1], MOST_SPREAD) << "y from " << least[1] << " to " << most[1];
}

INSTANTIATE_TEST_SUITE_P(Figures, Turning, ::testing::ValuesIn(EVERY_FIGURE),
                         [](const ::testing::TestParamInfo<TFigure>& info) {
                           return std::string(FIGURE_NAMES[static_cast<int>(info.param)]);
                         });

class DiagonalTurn : public ::testing::TestWithParam<TFacingCase> {};

// On a diagonal the legs keep to the screen diagonal, the chest turns on: its shoulders show
// clearly narrower than seen straight from the front or the back.
TEST_P(DiagonalTurn, TheShouldersShowNarrowerThanStraightOn) {
  constexpr double MOST_SHARE = 0.78;
  const int straight = GetParam().Row < 4 ? ROW_N : ROW_S;
  double spans[2];
  for (int i = 0; i < 2; ++i) {
    const int row = i == 0 ? GetParam().Row : straight;
    const TFrame frame(SheetOf(GetParam().Figure), row, STANDING);
    const TFrameMarks marks = MarksOf(GetParam().Figure, row, STANDING);
    ASSERT_TRUE(DrawnAt(frame, marks, TMark::RightShoulder, "the right shoulder")) << "row " << row;
    ASSERT_TRUE(DrawnAt(frame, marks, TMark::LeftShoulder, "the left shoulder")) << "row " << row;
    spans[i] = std::fabs(marks[TMark::RightShoulder].X - marks[TMark::LeftShoulder].X);
  }
  EXPECT_LE(spans[0], MOST_SHARE * spans[1])
      << "span " << spans[0] << " against " << spans[1] << " facing " << FACING_NAMES[straight];
}

std::vector<TFacingCase> EveryDiagonalOf(std::vector<TFigure> figures) {
  std::vector<TFacingCase> cases;
  for (TFigure figure : figures)
    for (int row : {1, 3, 5, 7}) cases.push_back({figure, row});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Figures, DiagonalTurn, ::testing::ValuesIn(EveryDiagonalOf(EVERY_FIGURE)),
                         CaseName);

// Seen from the front, the knight's cut comes down at the viewer: the blade hangs near upright
// on the screen, not slanted across as a cut to one side would be.
TEST(Reach, TheKnightsCutFacingSouthComesDownNearlyUpright) {
  constexpr double MOST_SLANT = 20;  // degrees from the vertical
  const TFrame frame(SheetOf(TFigure::Knight), ROW_S, STRIKE);
  const TFrameMarks marks = MarksOf(TFigure::Knight, ROW_S, STRIKE);
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::BladeTip, "the blade's tip"));
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::BladeHilt, "the blade's hilt"));
  const TVec hilt = marks[TMark::BladeHilt], tip = marks[TMark::BladeTip];
  ASSERT_GT(tip.Y, hilt.Y) << "the blade points down";
  const double slant = std::atan2(std::fabs(tip.X - hilt.X), tip.Y - hilt.Y) * 180 / M_PI;
  EXPECT_LE(slant, MOST_SLANT) << "hilt (" << hilt.X << ", " << hilt.Y << "), tip (" << tip.X
                               << ", " << tip.Y << ")";
}

// From behind the zombie's lunge shows as both claws closing in ahead of its lowered head,
// not as two arms held up apart.
TEST(Reach, TheZombiesClawsMeetUnderTheTopOfItsHeadFacingNorth) {
  constexpr double MOST_APART = 14;
  const TFrame frame(SheetOf(TFigure::Zombie), ROW_N, STRIKE);
  const TFrameMarks marks = MarksOf(TFigure::Zombie, ROW_N, STRIKE);
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::RightHand, "the right hand"));
  ASSERT_TRUE(DrawnAt(frame, marks, TMark::LeftHand, "the left hand"));
  const TVec right = marks[TMark::RightHand], left = marks[TMark::LeftHand];
  EXPECT_LE(std::hypot(right.X - left.X, right.Y - left.Y), MOST_APART);
  EXPECT_GT(right.Y, marks[TMark::HeadTop].Y) << "the right hand shows above the head";
  EXPECT_GT(left.Y, marks[TMark::HeadTop].Y) << "the left hand shows above the head";
  EXPECT_LT(std::max(right.Y, left.Y), marks[TMark::Chest].Y) << "the claws reach ahead";
  // The head drops towards the shoulders, as it does in a lunge.
  constexpr double LEAST_DROP = 3;
  const TFrameMarks standing = MarksOf(TFigure::Zombie, ROW_N, STANDING);
  auto neck = [](const TFrameMarks& m) {
    return (m[TMark::RightShoulder].Y + m[TMark::LeftShoulder].Y) / 2 - m[TMark::HeadTop].Y;
  };
  EXPECT_LE(neck(marks), neck(standing) - LEAST_DROP)
      << "the head stands " << neck(marks) << " above the shoulders, standing " << neck(standing);
}

// From the front the claws come at the viewer at chest height, between shoulders and hips on
// the screen, not down at the knees.
TEST(Reach, TheZombiesClawsComeAtChestHeightFacingSouth) {
  const TFrame frame(SheetOf(TFigure::Zombie), ROW_S, STRIKE);
  const TFrameMarks marks = MarksOf(TFigure::Zombie, ROW_S, STRIKE);
  const double shoulders = std::min(marks[TMark::RightShoulder].Y, marks[TMark::LeftShoulder].Y);
  for (TMark hand : {TMark::RightHand, TMark::LeftHand}) {
    const char* name = hand == TMark::RightHand ? "the right hand" : "the left hand";
    ASSERT_TRUE(DrawnAt(frame, marks, hand, name));
    EXPECT_GE(marks[hand].Y, shoulders) << name;
    EXPECT_LE(marks[hand].Y, marks[TMark::Pelvis].Y) << name;
  }
}

// ---- Detail that keeps the figures from reading as mannequins.

// Colours a feature is made of, as they come out shaded.
enum class TShade { Dark, Red, Gold, Skin, Hood, Leather, Cloth };

bool IsShade(int c, TShade shade) {
  const double r = getr32(c), g = getg32(c), b = getb32(c);
  switch (shade) {
    case TShade::Dark: return Luma(c) < 45;
    case TShade::Red: return r > 100 && g < 0.45 * r && b < 0.45 * r;
    case TShade::Gold: return r > 140 && g > 0.62 * r && b < 0.55 * r;
    case TShade::Skin: return r > 110 && g < r && b < g && b > 0.55 * r;
    case TShade::Hood: return g > r + 10 && g > b + 10;
    case TShade::Leather: return r > 45 && r < 170 && g < 0.7 * r && b < 0.45 * r;
    case TShade::Cloth: return r > 70 && std::fabs(r - g) < 20 && b < g && g - b < 40 && r >= g;
  }
  return false;
}

// How a feature is counted within its box: pixels of its colour; the longest run of them
// across (a slit); or, best over the columns, how often a run of them starts going down (bars
// such as ribs).
enum class TMeasure { Pixels, Run, Bars };

struct TDetailCase {
  const char* Name;
  TFigure Figure;
  int Row;
  TMark Around;  // the box is given from this point of the frame
  int Left, Top, Right, Bottom;
  TShade Shade;
  int Least;  // of the measure, counting only pixels inside the figure
  TMeasure Measure = TMeasure::Pixels;
};

void PrintTo(const TDetailCase& c, std::ostream* os) { *os << c.Name; }

class Detail : public ::testing::TestWithParam<TDetailCase> {};

// Standing, in a real frame at the game's scale, each feature shows as enough pixels of its
// colour where it belongs, not hidden behind other parts or lost in the outline.
TEST_P(Detail, ShowsInTheStandingFrame) {
  const TDetailCase& c = GetParam();
  const TFrame frame(SheetOf(c.Figure), c.Row, STANDING);
  const TFrameMarks marks = MarksOf(c.Figure, c.Row, STANDING);
  ASSERT_TRUE(marks.Has(c.Around));
  const int x0 = static_cast<int>(std::lround(marks[c.Around].X)),
            y0 = static_cast<int>(std::lround(marks[c.Around].Y));
  auto shows = [&](int x, int y) {
    return frame.Inside(x, y) && IsShade(frame.ColourAt(x, y), c.Shade);
  };
  int measure = 0;
  if (c.Measure == TMeasure::Pixels) {
    for (int y = y0 + c.Top; y <= y0 + c.Bottom; ++y)
      for (int x = x0 + c.Left; x <= x0 + c.Right; ++x) measure += shows(x, y);
  } else if (c.Measure == TMeasure::Run) {
    for (int y = y0 + c.Top; y <= y0 + c.Bottom; ++y)
      for (int x = x0 + c.Left, run = 0; x <= x0 + c.Right; ++x) {
        run = shows(x, y) ? run + 1 : 0;
        measure = std::max(measure, run);
      }
  } else {
    for (int x = x0 + c.Left; x <= x0 + c.Right; ++x) {
      int bars = 0;
      for (int y = y0 + c.Top; y <= y0 + c.Bottom; ++y) bars += shows(x, y) && !shows(x, y - 1);
      measure = std::max(measure, bars);
    }
  }
  EXPECT_GE(measure, c.Least) << "around (" << x0 << ", " << y0 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Detail,
    ::testing::Values(TDetailCase{"knight_visor_slit", TFigure::Knight, ROW_S, TMark::HeadTop, -9,
                                  6, 9, 24, TShade::Dark, 6, TMeasure::Run},
                      TDetailCase{"knight_visor_slit_from_the_side", TFigure::Knight, 4,
                                  TMark::HeadTop, -2, 6, 16, 24, TShade::Dark, 45},
                      TDetailCase{"knight_visor_slit_from_the_west", TFigure::Knight, 0,
                                  TMark::HeadTop, -16, 6, 2, 24, TShade::Dark, 36},
                      TDetailCase{"knight_crest", TFigure::Knight, ROW_S, TMark::HeadTop, -6, -12,
                                  6, 2, TShade::Red, 15},
                      TDetailCase{"knight_crest_from_the_side", TFigure::Knight, 4, TMark::HeadTop,
                                  -12, -12, 12, 2, TShade::Red, 30},
                      TDetailCase{"knight_right_shoulder_plate", TFigure::Knight, ROW_S,
                                  TMark::RightShoulder, -10, -6, 10, 10, TShade::Gold, 4},
                      TDetailCase{"knight_left_shoulder_plate", TFigure::Knight, ROW_N,
                                  TMark::LeftShoulder, -10, -6, 10, 10, TShade::Gold, 4},
                      TDetailCase{"knight_right_knee_plate", TFigure::Knight, ROW_S,
                                  TMark::RightKnee, -7, -6, 7, 8, TShade::Gold, 3},
                      TDetailCase{"knight_left_knee_plate", TFigure::Knight, ROW_S, TMark::LeftKnee,
                                  -7, -6, 7, 8, TShade::Gold, 3},
                      TDetailCase{"torchbearer_face", TFigure::TorchBearer, ROW_S, TMark::HeadTop,
                                  -8, 4, 8, 26, TShade::Skin, 25},
                      TDetailCase{"torchbearer_face_eyes", TFigure::TorchBearer, ROW_S,
                                  TMark::HeadTop, -8, 4, 8, 26, TShade::Dark, 3},
                      TDetailCase{"torchbearer_hood_over_the_face", TFigure::TorchBearer, ROW_S,
                                  TMark::HeadTop, -8, -2, 8, 8, TShade::Hood, 20},
                      TDetailCase{"torchbearer_belt", TFigure::TorchBearer, ROW_S, TMark::Pelvis,
                                  -12, -8, 12, 2, TShade::Leather, 20},
                      TDetailCase{"torchbearer_satchel", TFigure::TorchBearer, 0, TMark::Satchel,
                                  -4, -4, 4, 4, TShade::Leather, 12},
                      TDetailCase{"torchbearer_satchel_from_the_front", TFigure::TorchBearer, ROW_S,
                                  TMark::Satchel, -4, -4, 4, 4, TShade::Leather, 8},
                      TDetailCase{"skeleton_eye_sockets", TFigure::Skeleton, ROW_S, TMark::HeadTop,
                                  -8, 6, 8, 20, TShade::Dark, 8},
                      TDetailCase{"skeleton_jaw", TFigure::Skeleton, ROW_S, TMark::HeadTop, -6, 16,
                                  6, 28, TShade::Dark, 4},
                      TDetailCase{"skeleton_rib_cage", TFigure::Skeleton, ROW_S, TMark::Chest, -10,
                                  -14, 10, 12, TShade::Dark, 5, TMeasure::Bars},
                      TDetailCase{"skeleton_rib_cage_from_behind", TFigure::Skeleton, ROW_N,
                                  TMark::Chest, -10, -14, 10, 12, TShade::Dark, 5, TMeasure::Bars},
                      TDetailCase{"zombie_face", TFigure::Zombie, ROW_S, TMark::HeadTop, -9, 6, 9,
                                  24, TShade::Dark, 6},
                      TDetailCase{"zombie_rags", TFigure::Zombie, ROW_S, TMark::Pelvis, -14, -4, 14,
                                  10, TShade::Cloth, 10}),
    [](const ::testing::TestParamInfo<TDetailCase>& info) { return std::string(info.param.Name); });

// ---- The icons' portrait.

class Portrait : public ::testing::TestWithParam<int> {};

// A big icon is drawn at its own size: its pixels are not blocks of a smaller picture's, its
// edges are smooth, and seen at 64 pixels it is the same picture as the 64-pixel one.
TEST_P(Portrait, IsDrawnAtItsOwnSizeFromTheSameFigure) {
  constexpr int SMALL = 64;
  constexpr double MOST_BLOCKS = 0.5, MOST_DIFFERENCE = 20;
  EnsureHeadlessAllegro();
  const int size = GetParam(), block = size / SMALL;
  const std::vector<TPortraitPixel> big = DrawKnightPortrait(size),
                                    small = DrawKnightPortrait(SMALL);
  ASSERT_EQ(static_cast<size_t>(size * size), big.size());
  auto at = [&](int x, int y) -> const TPortraitPixel& {
    return big[static_cast<size_t>(y) * size + x];
  };
  int opaqueBlocks = 0, flatBlocks = 0, softEdge = 0;
  double difference = 0;
  int compared = 0;
  for (int by = 0; by < SMALL; ++by) {
    for (int bx = 0; bx < SMALL; ++bx) {
      const TPortraitPixel& first = at(bx * block, by * block);
      bool opaque = true, flat = true;
      TPortraitPixel mean;
      for (int y = by * block; y < (by + 1) * block; ++y)
        for (int x = bx * block; x < (bx + 1) * block; ++x) {
          const TPortraitPixel& p = at(x, y);
          opaque = opaque && p.A == 1;
          flat = flat && p.R == first.R && p.G == first.G && p.B == first.B;
          if (p.A > 0 && p.A < 1) ++softEdge;
          mean.R += p.R / (block * block);
          mean.G += p.G / (block * block);
          mean.B += p.B / (block * block);
        }
      if (!opaque) continue;
      ++opaqueBlocks;
      if (flat) ++flatBlocks;
      const TPortraitPixel& s = small[static_cast<size_t>(by) * SMALL + bx];
      if (s.A < 1) continue;
      difference +=
          (std::fabs(mean.R - s.R) + std::fabs(mean.G - s.G) + std::fabs(mean.B - s.B)) / 3;
      ++compared;
    }
  }
  ASSERT_GT(opaqueBlocks, SMALL * SMALL / 4) << "the figure fills the portrait";
  EXPECT_LT(flatBlocks, MOST_BLOCKS * opaqueBlocks) << "blocks of one colour, as a blow-up has";
  EXPECT_GT(softEdge, size) << "a smooth edge has pixels only partly covered";
  ASSERT_GT(compared, 0);
  EXPECT_LT(difference / compared, MOST_DIFFERENCE) << "not the 64-pixel picture";
}

INSTANTIATE_TEST_SUITE_P(IconSizes, Portrait, ::testing::Values(128, 256),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "size_" + std::to_string(info.param);
                         });

// ---- Status panels.

const char* RimName(THeartRim rim) { return rim == THeartRim::Steel ? "steel" : "bronze"; }

TEST(HealthPanel, KeepsItsSizeAndMaskAndAnOutlineThatShowsOnADarkFloor) {
  EnsureHeadlessAllegro();
  constexpr double LIGHT_OUTLINE = 90;
  for (THeartRim rim : {THeartRim::Steel, THeartRim::Bronze})
    for (bool full : {false, true}) {
      SCOPED_TRACE(std::string(RimName(rim)) + (full ? " full panel" : " empty panel"));
      BitmapPtr panel = DrawPanel(full, rim);
      ASSERT_EQ(31, panel->w);
      ASSERT_EQ(27, panel->h);
      const int mask = bitmap_mask_color(panel.get());
      EXPECT_EQ(mask, getpixel(panel.get(), 0, 0));
      EXPECT_EQ(mask, getpixel(panel.get(), 30, 26));
      auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < panel->w && y < panel->h &&
               getpixel(panel.get(), x, y) != mask;
      };
      int outline = 0, darkOutline = 0;
      for (int y = 0; y < panel->h; ++y) {
        for (int x = 0; x < panel->w; ++x) {
          if (!opaque(x, y)) continue;
          if (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1))
            continue;
          ++outline;
          if (Luma(getpixel(panel.get(), x, y)) < LIGHT_OUTLINE) ++darkOutline;
        }
      }
      EXPECT_GT(outline, 40);
      EXPECT_EQ(0, darkOutline);
    }
}

// An empty heart reads as an empty container: a light rim round a dark hollow.
TEST(HealthPanel, AnEmptyHeartShowsALightRimRoundADarkHollow) {
  EnsureHeadlessAllegro();
  constexpr double RIM_LUMA = 90, HOLLOW_BELOW_RIM = 40;
  for (THeartRim rim : {THeartRim::Steel, THeartRim::Bronze}) {
    SCOPED_TRACE(RimName(rim));
    BitmapPtr panel = DrawPanel(false, rim);
    const int mask = bitmap_mask_color(panel.get());
    auto depth = [&](int x, int y) {  // steps to the nearest mask pixel or edge, up to 4
      for (int d = 1; d <= 4; ++d)
        for (int dy = -d; dy <= d; ++dy)
          for (int dx = -d; dx <= d; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= panel->w || py >= panel->h ||
                getpixel(panel.get(), px, py) == mask)
              return d;
          }
      return 5;
    };
    double darkestRim = 255, hollow = 0;
    int rims = 0, hollows = 0;
    for (int y = 0; y < panel->h; ++y) {
      for (int x = 0; x < panel->w; ++x) {
        const int c = getpixel(panel.get(), x, y);
        if (c == mask) continue;
        const int d = depth(x, y);
        if (d <= 2) {
          darkestRim = std::min(darkestRim, Luma(c));
          ++rims;
        } else if (d >= 4) {
          hollow += Luma(c);
          ++hollows;
        }
      }
    }
    ASSERT_GT(rims, 0);
    ASSERT_GT(hollows, 0);
    EXPECT_GE(darkestRim, RIM_LUMA);
    EXPECT_LE(hollow / hollows, darkestRim - HOLLOW_BELOW_RIM);
  }
}

// The knight's heart is rimmed in cool steel, the torch-bearer's in warm bronze: the mean colour
// of each outline leans to blue or to red by a clear margin.
TEST(HealthPanel, TheHeroesHeartsTellApartByTheirMetal) {
  EnsureHeadlessAllegro();
  constexpr int MARGIN = 40;
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full panel" : "empty panel");
    int warmth[2] = {0, 0};  // red minus blue over the outline, steel then bronze
    for (THeartRim rim : {THeartRim::Steel, THeartRim::Bronze}) {
      BitmapPtr panel = DrawPanel(full, rim);
      const int mask = bitmap_mask_color(panel.get());
      auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < panel->w && y < panel->h &&
               getpixel(panel.get(), x, y) != mask;
      };
      long sum = 0;
      int count = 0;
      for (int y = 0; y < panel->h; ++y)
        for (int x = 0; x < panel->w; ++x) {
          if (!opaque(x, y) ||
              (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
            continue;
          const int c = getpixel(panel.get(), x, y);
          sum += getr(c) - getb(c);
          ++count;
        }
      ASSERT_GT(count, 0);
      warmth[rim == THeartRim::Bronze] = static_cast<int>(sum / count);
    }
    EXPECT_LT(warmth[0], 0) << "steel leans to blue";
    EXPECT_GT(warmth[1], MARGIN) << "bronze leans to red";
  }
}

// ---- Rims of rock tops.

struct TRimCase {
  const char* Name;
  int UpperTile, LowerTile;
  bool EastSide;  // the rim lies along the tile's east edge (a right rim), else the west
};

void PrintTo(const TRimCase& c, std::ostream* os) { *os << c.Name; }

class RimJoin : public ::testing::TestWithParam<TRimCase> {};

// Brightness of the rim's lit bevel, row by row down two stacked tiles.
std::vector<double> RimProfile(BITMAP* tiles, const TRimCase& c) {
  std::vector<double> profile;
  for (int tile : {c.UpperTile, c.LowerTile}) {
    const int left = (tile % 8) * 64, top = (tile / 8) * 64;
    for (int y = 0; y < 64; ++y) {
      double sum = 0;
      for (int d = 2; d < 6; ++d)
        sum += Luma(getpixel(tiles, left + (c.EastSide ? 63 - d : d), top + y));
      profile.push_back(sum / 4);
    }
  }
  return profile;
}

TEST_P(RimJoin, RunsOnWithoutASeam) {
  EnsureHeadlessAllegro();
  constexpr double MOST_DIP = 6, MOST_STEP = 6;
  BitmapPtr tiles = DrawTileSet();
  const std::vector<double> profile = RimProfile(tiles.get(), GetParam());
  std::vector<double> sorted = profile;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  for (int y = 60; y < 68; ++y) {
    EXPECT_GE(profile[y], median - MOST_DIP) << "row " << y << " around the join";
  }
  EXPECT_LE(std::fabs(profile[63] - profile[64]), MOST_STEP);
}

INSTANTIATE_TEST_SUITE_P(SideRims, RimJoin,
                         ::testing::Values(TRimCase{"left_rim_37_over_45", 37, 45, false},
                                           TRimCase{"left_rim_45_over_37", 45, 37, false},
                                           TRimCase{"right_rim_32_over_40", 32, 40, true},
                                           TRimCase{"right_rim_40_over_32", 40, 32, true}),
                         [](const ::testing::TestParamInfo<TRimCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
