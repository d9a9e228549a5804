// Character sheets drawn in code: layout, where the figures stand, and that the frames differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "art/characters.h"
#include "testkit.h"

// A failing case names its figure rather than dumping its bytes; found by argument lookup, so
// it stands beside TFigure in the global namespace.
static void PrintTo(TFigure figure, std::ostream* os) {
  // Indexed by the enum's value, so the names must follow the order of TFigure. A fifth figure
  // needs an entry here, a place in CharacterArt::Sheets and a pass in the loop that fills it.
  static const char* const NAMES[4] = {"Knight", "TorchBearer", "Skeleton", "Zombie"};
  *os << NAMES[static_cast<int>(figure)];
}

namespace {

// Columns of the sheet; a row is one facing. Column 0 is both the standing pose and the first step
// of the walk cycle in columns 0 to 3.
constexpr int STANDING = 0, HURT = 6, DEAD = 7;
// The character's slot draws its frame with OffsetX -95, so the 64 pixel wide footprint begins at
// frame x 95 and its middle is 95 + 32 = 127.
constexpr int FOOTPRINT_MIDDLE_X = 127;

// Coordinates count from the frame's own corner, not the sheet's. The extremes start outside the
// frame so that the first opaque pixel replaces them. An empty frame keeps them and also keeps
// BorderClear true, so BorderClear proves nothing unless Opaque is checked as well.
struct TFrameStats {
  int Opaque = 0;
  int Top = FRAME_SIZE, Bottom = -1, Left = FRAME_SIZE, Right = -1;
  double MeanX = 0;
  bool BorderClear = true;  // the outer ring of the frame holds only the mask colour
};

TFrameStats Measure(BITMAP* sheet, int row, int column) {
  constexpr int BORDER = 6;
  TFrameStats stats;
  const int mask = bitmap_mask_color(sheet);
  double sumX = 0;
  for (int y = 0; y < FRAME_SIZE; ++y) {
    for (int x = 0; x < FRAME_SIZE; ++x) {
      if (getpixel(sheet, column * FRAME_SIZE + x, row * FRAME_SIZE + y) == mask) continue;
      ++stats.Opaque;
      sumX += x;
      stats.Top = std::min(stats.Top, y);
      stats.Bottom = std::max(stats.Bottom, y);
      stats.Left = std::min(stats.Left, x);
      stats.Right = std::max(stats.Right, x);
      // With BORDER at 6, a figure's pixel at x = 5 breaks the ring and one at x = 6 does not; the
      // far sides mirror this.
      if (x < BORDER || y < BORDER || x >= FRAME_SIZE - BORDER || y >= FRAME_SIZE - BORDER) {
        stats.BorderClear = false;
      }
    }
  }
  // An empty frame would divide by zero; its MeanX stays 0 instead, far outside the range the
  // tests accept.
  if (stats.Opaque > 0) stats.MeanX = sumX / stats.Opaque;
  return stats;
}

// The red over green of a frame's rim (opaque pixels beside the mask) and the brightness of the
// rest.
struct TFlash {
  double RimRedness = 0, InsideLight = 0;
};

TFlash FlashOf(BITMAP* sheet, int row, int column) {
  const int mask = bitmap_mask_color(sheet);
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= FRAME_SIZE || y >= FRAME_SIZE) return mask;
    return getpixel(sheet, column * FRAME_SIZE + x, row * FRAME_SIZE + y);
  };
  double rim = 0, inside = 0;
  int rims = 0, insides = 0;
  for (int y = 0; y < FRAME_SIZE; ++y) {
    for (int x = 0; x < FRAME_SIZE; ++x) {
      const int c = at(x, y);
      if (c == mask) continue;
      if (at(x - 1, y) == mask || at(x + 1, y) == mask || at(x, y - 1) == mask ||
          at(x, y + 1) == mask) {
        rim += getr32(c) - getg32(c);
        ++rims;
      } else {
        inside += getr32(c) + getg32(c) + getb32(c);
        ++insides;
      }
    }
  }
  return {rim / std::max(1, rims), inside / 3 / std::max(1, insides)};
}

// Pixels that differ between two frames, optionally only below a frame row.
int Difference(BITMAP* sheet, int rowA, int colA, int rowB, int colB, int fromY = 0) {
  int count = 0;
  for (int y = fromY; y < FRAME_SIZE; ++y) {
    for (int x = 0; x < FRAME_SIZE; ++x) {
      // A pixel that is mask in one frame and opaque in the other counts too, so a shifted outline
      // shows up as well as a changed colour.
      if (getpixel(sheet, colA * FRAME_SIZE + x, rowA * FRAME_SIZE + y) !=
          getpixel(sheet, colB * FRAME_SIZE + x, rowB * FRAME_SIZE + y)) {
        ++count;
      }
    }
  }
  return count;
}

// The four sheets are drawn once and shared by all tests of the suite, which therefore may only
// read them. Each test picks its sheet by the figure it is run with.
class CharacterArt : public ::testing::TestWithParam<TFigure> {
 protected:
  static void SetUpTestSuite() {
    EnsureHeadlessAllegro();
    for (int figure = 0; figure < 4; ++figure) {
      Sheets[figure] = DrawCharacterSheet(static_cast<TFigure>(figure));
    }
  }
  static void TearDownTestSuite() {
    // Without this the static array would hold the bitmaps until the program ends.
    for (auto& sheet : Sheets) sheet.reset();
  }
  BITMAP* Sheet() const { return Sheets[static_cast<int>(GetParam())].get(); }

  static std::array<BitmapPtr, 4> Sheets;
};

std::array<BitmapPtr, 4> CharacterArt::Sheets;

TEST_P(CharacterArt, EveryFrameHoldsAFigureInsideAMaskBorder) {
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(8 * FRAME_SIZE, Sheet()->w);
  EXPECT_EQ(8 * FRAME_SIZE, Sheet()->h);
  EXPECT_EQ(32, bitmap_color_depth(Sheet()));
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const TFrameStats stats = Measure(Sheet(), row, column);
      // Rules out empty frames, which would pass the border check below.
      EXPECT_GT(stats.Opaque, 800) << "row " << row << " column " << column;
      EXPECT_TRUE(stats.BorderClear) << "row " << row << " column " << column;
    }
  }
}

TEST_P(CharacterArt, StandingFiguresPutTheirFeetOnTheFootprint) {
  for (int row = 0; row < 8; ++row) {
    const TFrameStats stats = Measure(Sheet(), row, STANDING);
    // The footprint covers frame rows 127 to 190, so the lowest pixel must lie in its lower part
    // and not beneath it.
    EXPECT_GE(stats.Bottom, 170) << "row " << row;
    EXPECT_LE(stats.Bottom, 190) << "row " << row;
    // The mean runs over the whole figure, including whatever it holds out to one side; hence the
    // wide tolerance, 113 to 141.
    EXPECT_NEAR(FOOTPRINT_MIDDLE_X, stats.MeanX, 14) << "row " << row;
    // About a hundred pixels tall, head near the top of that.
    EXPECT_GE(stats.Bottom - stats.Top, 85) << "row " << row;
    EXPECT_LE(stats.Top, 100) << "row " << row;
  }
}

TEST_P(CharacterArt, FacingsAndPosesDiffer) {
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      EXPECT_GT(Difference(Sheet(), a, STANDING, b, STANDING), 300) << "rows " << a << ", " << b;
    }
    // The walk cycle moves the legs: the lower part of the frame changes from step to step.
    for (int column = 0; column < 4; ++column) {
      // The modulo closes the cycle: column 3 is compared with column 0. Starting at row 150 keeps
      // movement of the upper body from hiding legs that stand still.
      EXPECT_GT(Difference(Sheet(), a, column, a, (column + 1) % 4, 150), 60)
          << "row " << a << " column " << column;
    }
    for (int column = 4; column < 8; ++column) {
      EXPECT_GT(Difference(Sheet(), a, STANDING, a, column), 500)
          << "row " << a << " column " << column;
    }
  }
}

// A blow that lands shows as a flash: the rim glows red and the figure lightens (its own
// colours kept, art_motion_test.cpp).
TEST_P(CharacterArt, HurtFiguresFlashWithARedRim) {
  constexpr double LEAST_RIM_REDNESS = 30, LEAST_LIGHTER = 5;
  for (int row = 0; row < 8; ++row) {
    const TFlash standing = FlashOf(Sheet(), row, STANDING), hurt = FlashOf(Sheet(), row, HURT);
    EXPECT_GE(hurt.RimRedness, standing.RimRedness + LEAST_RIM_REDNESS) << "row " << row;
    EXPECT_GE(hurt.InsideLight, standing.InsideLight + LEAST_LIGHTER) << "row " << row;
  }
}

TEST_P(CharacterArt, TheDeadLieOnTheGround) {
  for (int row = 0; row < 8; ++row) {
    const TFrameStats standing = Measure(Sheet(), row, STANDING);
    const TFrameStats dead = Measure(Sheet(), row, DEAD);
    // y grows downwards: a larger Top means the figure's highest point has sunk. Together with the
    // smaller height and larger width below, this tells lying from merely crouching or shifting.
    EXPECT_GT(dead.Top, standing.Top + 20) << "row " << row;
    EXPECT_GE(dead.Top, 110) << "row " << row;
    EXPECT_LT(dead.Bottom - dead.Top, standing.Bottom - standing.Top) << "row " << row;
    EXPECT_GE(dead.Bottom, 160) << "row " << row;
    EXPECT_LE(dead.Bottom, 225) << "row " << row;
    EXPECT_GT(dead.Right - dead.Left, standing.Right - standing.Left) << "row " << row;
  }
}

TEST_P(CharacterArt, TheSameFigureDrawsTheSamePixels) {
  BitmapPtr again = DrawCharacterSheet(GetParam());
  ASSERT_NE(again, nullptr);
  for (int y = 0; y < again->h; ++y) {
    // Four bytes a pixel at 32 bits. Rows are compared through their line pointers, and all bytes
    // count, even the one that holds no colour.
    ASSERT_EQ(0, std::memcmp(Sheet()->line[y], again->line[y], again->w * 4)) << "line " << y;
  }
}

// PrintToString ends up in PrintTo above, so a test's name ends in, say, "Knight". GoogleTest
// needs these names unique and free of spaces and punctuation.
std::string FigureName(const ::testing::TestParamInfo<TFigure>& info) {
  return ::testing::PrintToString(info.param);
}

INSTANTIATE_TEST_SUITE_P(Figures, CharacterArt,
                         ::testing::Values(TFigure::Knight, TFigure::TorchBearer, TFigure::Skeleton,
                                           TFigure::Zombie),
                         FigureName);

}  // namespace
