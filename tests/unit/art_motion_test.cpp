// The drawn art as it moves: an even walk without a limp, strikes that reach and stay upright, a
// hurt flinch that keeps the creature's colours, and the dead as long lying N or S as E or W.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/characters.h"
#include "testkit.h"

namespace {

constexpr int STANDING = 0, STRIKE = 4, HURT = 6, DEAD = 7;
constexpr int ROW_W = 0, ROW_N = 2, ROW_E = 4, ROW_S = 6;
constexpr int FRAME_MIDDLE = 127;

const char* const FIGURE_NAMES[4] = {"Knight", "TorchBearer", "Skeleton", "Zombie"};
const char* const FACING_NAMES[8] = {"W", "NW", "N", "NE", "E", "SE", "S", "SW"};
constexpr int FACING_DX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int FACING_DY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// The camera's look down, as the marks' depth is reckoned.
const double ELEVATION = 35 * M_PI / 180;

int WalkPace(TFigure figure) { return figure == TFigure::Zombie ? 5 : 10; }

BITMAP* SheetOf(TFigure figure) {
  EnsureHeadlessAllegro();
  static std::array<BitmapPtr, 4> sheets;
  BitmapPtr& sheet = sheets[static_cast<int>(figure)];
  if (!sheet) sheet = DrawCharacterSheet(figure);
  return sheet.get();
}

TFrameMarks MarksOf(TFigure figure, int row, int column) {
  EnsureHeadlessAllegro();
  static TCanvas canvas;
  return PaintFrame(figure, row, column, canvas);
}

// A frame's opaque pixels and their colours.
class TFrame {
 public:
  TFrame(TFigure figure, int row, int column) : Colours(FRAME_SIZE * FRAME_SIZE, -1) {
    BITMAP* sheet = SheetOf(figure);
    const int mask = bitmap_mask_color(sheet);
    for (int y = 0; y < FRAME_SIZE; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x) {
        const int c = getpixel(sheet, column * FRAME_SIZE + x, row * FRAME_SIZE + y);
        if (c != mask) Colours[y * FRAME_SIZE + x] = c;
      }
  }
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < FRAME_SIZE && y < FRAME_SIZE && Colours[y * FRAME_SIZE + x] >= 0;
  }
  int ColourAt(int x, int y) const { return Colours[y * FRAME_SIZE + x]; }
  bool Near(double px, double py, int reach) const {
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  int Lowest() const {
    for (int y = FRAME_SIZE - 1; y >= 0; --y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y)) return y;
    return -1;
  }
  // The longest extent of the silhouette over every direction, in pixels.
  double Length() const {
    double best = 0;
    for (int degrees = 0; degrees < 180; degrees += 3) {
      const double ux = std::cos(degrees * M_PI / 180), uy = std::sin(degrees * M_PI / 180);
      double least = 1e9, most = -1e9;
      for (int y = 0; y < FRAME_SIZE; ++y)
        for (int x = 0; x < FRAME_SIZE; ++x)
          if (At(x, y)) {
            least = std::min(least, x * ux + y * uy);
            most = std::max(most, x * ux + y * uy);
          }
      best = std::max(best, most - least);
    }
    return best;
  }
  template <typename TTest>
  int Count(TTest test) const {
    int count = 0;
    for (int y = 0; y < FRAME_SIZE; ++y)
      for (int x = 0; x < FRAME_SIZE; ++x)
        if (At(x, y) && test(x, y, ColourAt(x, y))) ++count;
    return count;
  }

 private:
  std::vector<int> Colours;
};

struct TFacingCase {
  TFigure Figure;
  int Row;
};

std::string FacingCaseName(const TFacingCase& c) {
  return std::string(FIGURE_NAMES[static_cast<int>(c.Figure)]) + "_facing_" + FACING_NAMES[c.Row];
}
void PrintTo(const TFacingCase& c, std::ostream* os) { *os << FacingCaseName(c); }
std::string CaseName(const ::testing::TestParamInfo<TFacingCase>& info) {
  return FacingCaseName(info.param);
}

std::vector<TFacingCase> EveryFacingOf(const std::vector<TFigure>& figures) {
  std::vector<TFacingCase> cases;
  for (TFigure figure : figures)
    for (int row = 0; row < 8; ++row) cases.push_back({figure, row});
  return cases;
}

const std::vector<TFigure> EVERY_FIGURE = {TFigure::Knight, TFigure::TorchBearer, TFigure::Skeleton,
                                           TFigure::Zombie};

// Where on the screen the floor under a marked point lies: the mark's depth tells how far
// towards the viewer it stands, its height drops out. Pixels, up to a shift shared by a frame.
std::array<double, 2> FloorUnder(TVec mark) {
  const double c = std::cos(ELEVATION), s = std::sin(ELEVATION);
  return {mark.X, mark.Z * c * s + mark.Y * s * s};
}

// How high above the floor a marked point stands, in pixels, up to a shift shared by a frame.
double HeightOf(TVec mark) { return mark.Z * std::sin(ELEVATION) - mark.Y * std::cos(ELEVATION); }

// ---- The walk.

class Walk : public ::testing::TestWithParam<TFacingCase> {
 protected:
  TFrameMarks Marks(int column) const { return MarksOf(GetParam().Figure, GetParam().Row, column); }
};

// The character moves on by its pace every frame; the body, over the floor, must go with it
// at the same speed, neither surging nor sliding back.
TEST_P(Walk, TheBodyAdvancesEvenly) {
  constexpr double MOST_UNEVEN = 2;
  const int row = GetParam().Row, pace = WalkPace(GetParam().Figure);
  const double length = std::hypot(FACING_DX[row], FACING_DY[row]);
  const double ux = FACING_DX[row] / length, uy = FACING_DY[row] / length;
  const double steady = pace * length;
  for (int column = 0; column < 4; ++column) {
    const auto from = FloorUnder(Marks(column)[TMark::Pelvis]);
    const auto to = FloorUnder(Marks((column + 1) % 4)[TMark::Pelvis]);
    const double advance = steady + (to[0] - from[0]) * ux + (to[1] - from[1]) * uy;
    EXPECT_NEAR(steady, advance, MOST_UNEVEN)
        << "from walk frame " << column + 1 << " to " << (column + 1) % 4 + 1;
  }
}

// The standing frame is also the walk's first: it holds the body where the third frame does,
// so the cycle has no frame of its own that jerks.
TEST_P(Walk, TheStandingFrameHoldsTheBodyAsTheThirdDoes) {
  constexpr double MOST_APART = 1;
  const TVec first = Marks(0)[TMark::Pelvis], third = Marks(2)[TMark::Pelvis];
  EXPECT_NEAR(first.X, third.X, MOST_APART);
  EXPECT_NEAR(first.Y, third.Y, MOST_APART);
}

// The head rises and sinks a few pixels, twice a cycle: once per step.
TEST_P(Walk, TheHeadBobsLittleAndOncePerStep) {
  constexpr double MOST_BOB = 4, MOST_BETWEEN_STEPS = 1;
  double high = 1e9, low = -1e9, y[4];
  for (int column = 0; column < 4; ++column) {
    y[column] = Marks(column)[TMark::HeadTop].Y;
    high = std::min(high, y[column]);
    low = std::max(low, y[column]);
  }
  EXPECT_LE(low - high, MOST_BOB) << "head top from " << high << " to " << low;
  EXPECT_NEAR(y[0], y[2], MOST_BETWEEN_STEPS) << "the two steps bob differently";
  EXPECT_NEAR(y[1], y[3], MOST_BETWEEN_STEPS) << "the two steps bob differently";
}

// Shown alone, the first frame still stands: both feet down on the foot line, close together
// but apart. (A foot's mark is its middle; the foot set down just ahead of the other shows a
// few pixels lower, facing the viewer or away.)
TEST_P(Walk, TheFirstFrameStandsOnBothFeet) {
  constexpr double LEAST_APART = 2, MOST_APART = 8, MOST_ABOVE_LOWEST = 12;
  const TFrame frame(GetParam().Figure, GetParam().Row, STANDING);
  const TFrameMarks marks = Marks(STANDING);
  const TVec right = marks[TMark::RightFoot], left = marks[TMark::LeftFoot];
  ASSERT_TRUE(frame.Near(right.X, right.Y, 2) && frame.Near(left.X, left.Y, 2));
  const double apart = std::hypot(right.X - left.X, right.Y - left.Y);
  EXPECT_GE(apart, LEAST_APART);
  EXPECT_LE(apart, MOST_APART);
  EXPECT_LE(frame.Lowest() - right.Y, MOST_ABOVE_LOWEST) << "the right foot is held up";
  EXPECT_LE(frame.Lowest() - left.Y, MOST_ABOVE_LOWEST) << "the left foot is held up";
}

INSTANTIATE_TEST_SUITE_P(Figures, Walk, ::testing::ValuesIn(EveryFacingOf(EVERY_FIGURE)), CaseName);

class ZombieWalk : public ::testing::TestWithParam<TFacingCase> {};

// The zombie reaches out all the way through its shuffle: the standing frame's hands are where
// the other frames hold them, not snapped back to the chest.
TEST_P(ZombieWalk, TheHandsStayOutInEveryFrame) {
  constexpr double MOST_MOVE = 6;
  const TFrameMarks first = MarksOf(TFigure::Zombie, GetParam().Row, STANDING);
  for (int column = 1; column < 4; ++column) {
    const TFrameMarks other = MarksOf(TFigure::Zombie, GetParam().Row, column);
    for (TMark hand : {TMark::RightHand, TMark::LeftHand}) {
      EXPECT_LE(std::hypot(first[hand].X - other[hand].X, first[hand].Y - other[hand].Y), MOST_MOVE)
          << (hand == TMark::RightHand ? "right" : "left") << " hand, walk frame " << column + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zombie, ZombieWalk, ::testing::ValuesIn(EveryFacingOf({TFigure::Zombie})),
                         CaseName);

// ---- Strikes.

// Red shield paint below the shoulders (the crest, the knight's only other red, is above).
int ShieldPixels(TFigure figure, int row, int column) {
  const TFrame frame(figure, row, column);
  const TFrameMarks marks = MarksOf(figure, row, column);
  const double shoulders = std::min(marks[TMark::RightShoulder].Y, marks[TMark::LeftShoulder].Y);
  return frame.Count([&](int, int y, int c) {
    const int r = getr32(c), g = getg32(c), b = getb32(c);
    return y > shoulders && r > 55 && g < 0.5 * r && b < 0.5 * r;
  });
}

// Facing the viewer the knight's cut ends low in front of him: the blade comes down over his
// middle and on into the tile ahead, the sword hand still up, the shield still showing.
TEST(KnightsCut, FacingSouthReachesDownInFrontIntoTheTileAhead) {
  constexpr double MOST_FROM_MIDDLE = 16, LOWEST_TIP = 195, LEAST_SHIELD = 0.6;
  const TFrame frame(TFigure::Knight, ROW_S, STRIKE);
  const TFrameMarks marks = MarksOf(TFigure::Knight, ROW_S, STRIKE);
  const TVec tip = marks[TMark::BladeTip], hilt = marks[TMark::BladeHilt];
  ASSERT_TRUE(frame.Near(tip.X, tip.Y, 2)) << "the tip is not drawn";
  EXPECT_NEAR(FRAME_MIDDLE, tip.X, MOST_FROM_MIDDLE);
  EXPECT_GE(tip.Y, LOWEST_TIP);
  // In front: the blade is nearer the viewer than the body it passes over.
  EXPECT_GT(tip.Z, marks[TMark::Pelvis].Z) << "the blade is behind the body";
  EXPECT_GT((tip.Z + hilt.Z) / 2, marks[TMark::Chest].Z) << "the blade is behind the body";
  EXPECT_GE(HeightOf(marks[TMark::RightHand]), HeightOf(marks[TMark::Pelvis]))
      << "the sword hand hangs low";
  const int standing = ShieldPixels(TFigure::Knight, ROW_S, STANDING);
  ASSERT_GT(standing, 0);
  EXPECT_GE(ShieldPixels(TFigure::Knight, ROW_S, STRIKE), LEAST_SHIELD * standing)
      << "of " << standing << " shield pixels standing";
}

class ZombieStrike : public ::testing::TestWithParam<int> {};

// The zombie's lunge stays upright and its claws come out ahead of its body: the figure as tall
// as standing nearly, its head where it was nearly, the claw tips ahead of the chest and head.
TEST_P(ZombieStrike, StaysUprightAndReachesAheadOfItsBody) {
  constexpr double LEAST_HEIGHT = 0.85, MOST_HEAD_DROP = 12, LEAST_AHEAD = 8;
  const int row = GetParam();
  const TFrame standing(TFigure::Zombie, row, STANDING), strike(TFigure::Zombie, row, STRIKE);
  const TFrameMarks stand = MarksOf(TFigure::Zombie, row, STANDING);
  const TFrameMarks marks = MarksOf(TFigure::Zombie, row, STRIKE);
  const double standingHeight = standing.Lowest() - stand[TMark::HeadTop].Y;
  const double height = strike.Lowest() - marks[TMark::HeadTop].Y;
  EXPECT_GE(height, LEAST_HEIGHT * standingHeight) << "standing " << standingHeight;
  EXPECT_LE(marks[TMark::HeadTop].Y - stand[TMark::HeadTop].Y, MOST_HEAD_DROP);
  // Ahead along the figure's facing on the floor: south is towards the viewer.
  const double forward = FACING_DY[row];
  auto ahead = [&](TMark mark) { return forward * FloorUnder(marks[mark])[1]; };
  const double body = std::max(ahead(TMark::Chest), ahead(TMark::HeadTop));
  for (TMark claw : {TMark::RightHand, TMark::LeftHand}) {
    ASSERT_TRUE(strike.Near(marks[claw].X, marks[claw].Y, 2)) << "a hand is not drawn";
    EXPECT_GE(ahead(claw) - body, LEAST_AHEAD)
        << (claw == TMark::RightHand ? "right" : "left") << " hand";
  }
}

INSTANTIATE_TEST_SUITE_P(NorthAndSouth, ZombieStrike, ::testing::Values(ROW_N, ROW_S),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string("facing_") + FACING_NAMES[info.param];
                         });

// ---- The hurt flinch.

// The colour each figure is known by.
bool OwnColour(TFigure figure, int c) {
  const int r = getr32(c), g = getg32(c), b = getb32(c);
  switch (figure) {
    case TFigure::Knight: return b > r + 40 && b > g + 20;       // the blue tabard
    case TFigure::TorchBearer: return g > r + 10 && g > b + 10;  // the green hood
    case TFigure::Skeleton: return r > 120 && r - g < 25 && b > 0.7 * r && b < g + 5;  // bone
    case TFigure::Zombie: return g > r + 8 && g > b + 8;  // grey-green skin
  }
  return false;
}

struct TColourShare {
  double Own = 0, RedOverGreen = 0;
};

TColourShare ColoursOf(const TFacingCase& c, int column) {
  const TFrame frame(c.Figure, c.Row, column);
  int all = 0, own = 0;
  double redOverGreen = 0;
  frame.Count([&](int, int, int colour) {
    ++all;
    own += OwnColour(c.Figure, colour);
    redOverGreen += getr32(colour) - getg32(colour);
    return true;
  });
  return {static_cast<double>(own) / all, redOverGreen / all};
}

class Hurt : public ::testing::TestWithParam<TFacingCase> {};

// A flinch, not another creature: most of the figure's own colour stays, and the tint pulls
// red over green only a little.
TEST_P(Hurt, KeepsTheFiguresOwnColours) {
  constexpr double LEAST_KEPT = 0.6, MOST_REDDER = 15;
  const TColourShare standing = ColoursOf(GetParam(), STANDING);
  const TColourShare hurt = ColoursOf(GetParam(), HURT);
  ASSERT_GT(standing.Own, 0.02) << "the standing figure shows its colour";
  EXPECT_GE(hurt.Own, LEAST_KEPT * standing.Own) << "standing " << standing.Own;
  EXPECT_LE(hurt.RedOverGreen - standing.RedOverGreen, MOST_REDDER);
}

INSTANTIATE_TEST_SUITE_P(Figures, Hurt, ::testing::ValuesIn(EveryFacingOf(EVERY_FIGURE)), CaseName);

// ---- The dead.

class Dead : public ::testing::TestWithParam<TFacingCase> {};

// Seen from above a body does not shrink when it falls towards the viewer or away.
TEST_P(Dead, LiesAsLongAsOneFallenEastOrWest) {
  constexpr double LEAST_SHARE = 0.85;
  const TFigure figure = GetParam().Figure;
  const double sideways =
      std::min(TFrame(figure, ROW_E, DEAD).Length(), TFrame(figure, ROW_W, DEAD).Length());
  EXPECT_GE(TFrame(figure, GetParam().Row, DEAD).Length(), LEAST_SHARE * sideways);
}

INSTANTIATE_TEST_SUITE_P(Figures, Dead, ::testing::ValuesIn(EveryFacingOf(EVERY_FIGURE)), CaseName);

}  // namespace
