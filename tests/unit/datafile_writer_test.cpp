// Pictures written by the generator's datafile writer at each stored depth load with every pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "makedata/datafile_writer.h"
#include "testkit.h"

namespace {

// Fills a small 32-bit picture with noise, sends it through a temporary datafile and compares the
// loaded bitmap channel by channel. Each parameter gives the depth handed to the writer and
// whether alpha is compared too; its name also goes into the file's name and the test's.
struct TStoredDepth {
  const char* Name;
  int Depth;
  bool KeepsAlpha;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TStoredDepth.
void PrintTo(const TStoredDepth& d, std::ostream* out) { *out << d.Name << " (" << d.Depth << ")"; }

class StoredDepthTest : public ::testing::TestWithParam<TStoredDepth> {};

TEST_P(StoredDepthTest, PictureLoadsWithEveryPixelItHad) {
  EnsureHeadlessAllegro();
  const TStoredDepth stored = GetParam();
  BitmapPtr picture(create_bitmap_ex(32, 37, 23));
  // A fixed seed per depth makes a failure repeatable; adding 100 keeps it positive, so -32 gives
  // 68.
  std::mt19937 rng(static_cast<unsigned>(stored.Depth + 100));
  for (int y = 0; y < picture->h; ++y) {
    for (int x = 0; x < picture->w; ++x) {
      // Every fifth diagonal gets Allegro's mask colour with alpha 0, the rest random bits in all
      // four channels.
      const int c = (x + y) % 5 == 0 ? makeacol32(255, 0, 255, 0) : static_cast<int>(rng());
      putpixel(picture.get(), x, y, c);
    }
  }
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("zarvedel_depth_" + std::string(stored.Name) + "_" + std::to_string(getpid()) + ".dat"))
          .string();
  WriteDatafile(path, {BitmapObject("PICTURE", picture.get(), stored.Depth)}, false);
  DatafilePtr file(load_datafile(path.c_str()));
  // Removed before the first assertion, since a failing ASSERT returns at once and would leave the
  // file behind.
  std::remove(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file.get()[0].type, DAT_BITMAP);
  BITMAP* loaded = static_cast<BITMAP*>(file.get()[0].dat);
  ASSERT_EQ(loaded->w, picture->w);
  ASSERT_EQ(loaded->h, picture->h);
  // Allegro may convert bitmaps while loading, so the channels are unpacked by the depth the
  // bitmap really has.
  const int depth = bitmap_color_depth(loaded);
  for (int y = 0; y < picture->h; ++y) {
    for (int x = 0; x < picture->w; ++x) {
      const int a = getpixel(picture.get(), x, y), b = getpixel(loaded, x, y);
      ASSERT_EQ(getr32(a), getr_depth(depth, b)) << x << ", " << y;
      ASSERT_EQ(getg32(a), getg_depth(depth, b)) << x << ", " << y;
      ASSERT_EQ(getb32(a), getb_depth(depth, b)) << x << ", " << y;
      if (stored.KeepsAlpha) {
        ASSERT_EQ(geta32(a), geta_depth(depth, b)) << x << ", " << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, StoredDepthTest,
                         ::testing::Values(TStoredDepth{"Colour32", 32, false},
                                           TStoredDepth{"Colour24", 24, false},
                                           TStoredDepth{"ColourAndAlpha32", -32, true}),
                         [](const ::testing::TestParamInfo<TStoredDepth>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.Name);
                         });

}  // namespace
