// A generated level drawn and run headless: what one frame shows, and a game that goes on
// with both heroes dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/player.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "level_harness.h"
#include "world/tilemap.h"

namespace {

// Colours no map pixel can have, however dark: every tile holds some of each channel.
constexpr int KNIGHT_RGB[3] = {0, 0, 255};
constexpr int TORCH_RGB[3] = {255, 255, 0};
constexpr int MARKER_RGB[3] = {0, 255, 0};
// A tile the level builder never places, painted with the marker colour.
constexpr int MARKER_TILE = 36;

int TileColour(int n) {
  if (n == MARKER_TILE) return makecol(MARKER_RGB[0], MARKER_RGB[1], MARKER_RGB[2]);
  return makecol(100 + (n % 4) * 40, 100 + (n / 4 % 4) * 40, 120 + (n / 16) * 40);
}

// Every pixel of a lit figure keeps its hue: the light only scales it towards black. `slack`
// allows for rounding in colours that are not pure; `least` leaves out the deepest shadow.
bool IsShadeOf(int c, const int (&rgb)[3], int slack = 1, int least = 1) {
  const int r = getr(c), g = getg(c), b = getb(c);
  const int top = std::max({rgb[0], rgb[1], rgb[2]});
  const int level = std::max({r, g, b});
  if (level < least) return false;
  for (int i = 0; i < 3; ++i) {
    const int channel = i == 0 ? r : i == 1 ? g : b;
    if (std::abs(channel * top - rgb[i] * level) > slack * top) return false;
  }
  return true;
}

struct TRect {
  int Left, Top, Right, Bottom;  // inclusive
  bool operator==(const TRect& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
};

std::ostream& operator<<(std::ostream& os, const TRect& r) {
  return os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

// Bounds of the pixels of `frame` that pass `match`; Right < Left when there are none.
template <class Match>
TRect BoundsOf(BITMAP* frame, Match match) {
  TRect box{frame->w, frame->h, -1, -1};
  for (int y = 0; y < frame->h; ++y) {
    for (int x = 0; x < frame->w; ++x) {
      if (!match(getpixel(frame, x, y))) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  return box;
}

BitmapPtr SolidSheet(const int (&rgb)[3], int frameSize) {
  BitmapPtr sheet(create_bitmap(8 * frameSize, 8 * frameSize));
  clear_to_color(sheet.get(), makecol(rgb[0], rgb[1], rgb[2]));
  return sheet;
}

// A level from a fixed seed with everything a frame needs: stand-in data whose heroes have
// colours of their own, a tile set of known colours, the light and a 640 x 480 back buffer.
class WholeFrame : public ::testing::Test {
 protected:
  static constexpr int FRAME = 24;

  WholeFrame() : Data(FRAME) {
    PlayerPictures = std::make_unique<TCharacterPictureList>(SolidSheet(KNIGHT_RGB, FRAME).get());
    TorchManPictures = std::make_unique<TCharacterPictureList>(SolidSheet(TORCH_RGB, FRAME).get());
    TileSet.reset(create_bitmap(512, 512));
    for (int n = 0; n < TILE_COUNT; ++n) {
      rectfill(TileSet.get(), n % 8 * 64, n / 8 * 64, n % 8 * 64 + 63, n / 8 * 64 + 63,
               TileColour(n));
    }
    TileSetBitmap = TileSet.get();
    BuildTileSet(TileSetBitmap);
    BackBuffer.reset(create_bitmap(640, 480));
    InitLight();
    Level.Start(20240611);
    Frame.reset(create_bitmap(640, 480));
  }
  ~WholeFrame() override {
    FreeLight();
    FreeTileSet();
    TileSetBitmap = nullptr;
    BackBuffer.reset();
  }

  TPlayerActor& Hero(int i) { return *dynamic_cast<TPlayerActor*>(PlayerList->At(i)); }
  TPlayerActor& Knight() { return Hero(0); }
  TPlayerActor& Torch() { return Hero(1); }

  // Where a pictured slot's frame lands on the screen with the camera at (camX, camY).
  static TRect Drawn(const TSpriteSlot& s, int camX, int camY) {
    const int x = s.X - camX + s.OffsetX;
    const int y = s.Y - camY + s.OffsetY;
    return {x, y, x + s.Picture->w - 1, y + s.Picture->h - 1};
  }
  static bool Overlap(const TRect& a, const TRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
  }

  // The knight a little ahead of the torch-bearer, both off the tile grid and away from the
  // map's edges, and a marker tile under the middle of the torch-bearer's top edge, where the
  // light is brightest. Returns the torch-bearer's camera.
  std::pair<int32_t, int32_t> Arrange() {
    Torch().Slot().X += 37;
    Torch().Slot().Y += 21;
    Knight().Slot().X = Torch().Slot().X + 150;
    Knight().Slot().Y = Torch().Slot().Y + 10;
    const TSpriteSlot& t = Torch().Slot();
    MarkerX = (t.X + 32) / TILE_SIZE * TILE_SIZE;
    MarkerY = t.Y / TILE_SIZE * TILE_SIZE;
    TileMap[MarkerX / TILE_SIZE + 1][MarkerY / TILE_SIZE + 1] = MARKER_TILE;
    int32_t x = 0, y = 0;
    Torch().CameraOrigin(x, y);
    return {x, y};
  }

  TFakeData Data;
  TLevelHarness Level;
  BitmapPtr TileSet;
  BitmapPtr Frame;
  int32_t MarkerX = 0, MarkerY = 0;
};

TEST_F(WholeFrame, TheMapAndTheLightAreSeenFromTheTorchBearer) {
  const auto [camX, camY] = Arrange();
  ASSERT_GT(camX, 0);  // not held at an edge, so the camera follows him alone
  ASSERT_GT(camY, 0);
  int32_t knightX = 0, knightY = 0;
  Knight().CameraOrigin(knightX, knightY);
  ASSERT_NE(camX, knightX);

  ComposeFrame(Frame.get());
  const TRect marker{MarkerX - camX, MarkerY - camY, MarkerX - camX + 63, MarkerY - camY + 63};
  for (TCharacterActor* c : TLevelHarness::Characters()) {
    ASSERT_FALSE(Overlap(marker, Drawn(c->Slot(), camX, camY))) << "a figure covers the marker";
  }
  EXPECT_EQ(marker, BoundsOf(Frame.get(), [](int c) { return IsShadeOf(c, MARKER_RGB); }));

  // The light's brightest point is the middle of the torch-bearer's top edge.
  const int lightX = Torch().Slot().X - camX + 32;
  const int lightY = Torch().Slot().Y - camY;
  int brightest = 0;
  for (int y = marker.Top; y <= marker.Bottom; ++y) {
    for (int x = marker.Left; x <= marker.Right; ++x) {
      brightest = std::max(brightest, getg(getpixel(Frame.get(), x, y)));
    }
  }
  EXPECT_EQ(255, brightest);
  EXPECT_EQ(255, getg(getpixel(Frame.get(), lightX, lightY)));
  // Thirty pixels off it the darkness has begun.
  EXPECT_LT(getg(getpixel(Frame.get(), lightX + 30, lightY + 30)), 220);
}

TEST_F(WholeFrame, EveryFigureInViewIsDrawnWhereItStands) {
  const auto [camX, camY] = Arrange();
  ComposeFrame(Frame.get());
  const TRect torch = Drawn(Torch().Slot(), camX, camY);
  const TRect knight = Drawn(Knight().Slot(), camX, camY);
  ASSERT_EQ(FRAME - 1, torch.Right - torch.Left);
  // The torch-bearer's footprint lies in the middle of the view: 288, 208 from its corner.
  EXPECT_EQ(288 - 95, torch.Left);
  EXPECT_EQ(208 - 127, torch.Top);

  // Each hero's figure fills its frame's place exactly, in his own colour, lit but not hidden.
  EXPECT_EQ(torch, BoundsOf(Frame.get(), [](int c) { return IsShadeOf(c, TORCH_RGB); }));
  EXPECT_EQ(knight, BoundsOf(Frame.get(), [](int c) { return IsShadeOf(c, KNIGHT_RGB); }));
  for (const TRect& r : {torch, knight}) {
    for (int y = r.Top; y <= r.Bottom; ++y) {
      for (int x = r.Left; x <= r.Right; ++x) {
        const int c = getpixel(Frame.get(), x, y);
        ASSERT_TRUE(IsShadeOf(c, TORCH_RGB) || IsShadeOf(c, KNIGHT_RGB)) << x << "," << y;
      }
    }
  }
  // The torch-bearer stands in his own light; the knight, 150 pixels off, in its fringe.
  EXPECT_GT(getr(getpixel(Frame.get(), torch.Left, torch.Top)), 120);
  EXPECT_LT(getb(getpixel(Frame.get(), knight.Left, knight.Top)), 120);

  // A monster brought into view is drawn too, in the monsters' sheet colour.
  TCharacterActor& monster = *TLevelHarness::Characters().back();
  monster.Slot().X = Torch().Slot().X - 60;
  monster.Slot().Y = Torch().Slot().Y + 40;
  monster.Slot().Picture = monster.Pictures->Frames[DIR_S][0].get();
  ComposeFrame(Frame.get());
  const TRect drawn = Drawn(monster.Slot(), camX, camY);
  const int sheet = TFakeData::FrameColour(DIR_S, 0);
  const int rgb[3] = {getr(sheet), getg(sheet), getb(sheet)};
  EXPECT_EQ(drawn, BoundsOf(Frame.get(), [&rgb](int c) { return IsShadeOf(c, rgb, 3, 40); }));
}

TEST_F(WholeFrame, EachHeroHasHisPanelThirtyPixelsBelowTheLast) {
  Arrange();
  Knight().Health = 5;  // rows 13 and below full
  Torch().Health = 8;   // rows 6 and below full
  ComposeFrame(Frame.get());
  struct TPanel {
    int Top;
    int FirstFullRow;
  };
  for (const TPanel& p : {TPanel{420, 13}, TPanel{450, 6}}) {
    for (int row = 0; row < 27; ++row) {
      const int expected =
          row < p.FirstFullRow ? TFakeData::PanelEmptyColour() : TFakeData::PanelFullColour();
      for (int x = 10; x < 41; ++x) {
        ASSERT_EQ(expected, getpixel(Frame.get(), x, p.Top + row))
            << "panel at " << p.Top << ", row " << row << ", x " << x;
      }
    }
  }
  // Between and around them the dark map shows.
  for (int y : {419, 447, 448, 449, 477}) {
    for (int x = 10; x < 41; ++x) {
      const int c = getpixel(Frame.get(), x, y);
      ASSERT_NE(TFakeData::PanelEmptyColour(), c) << x << "," << y;
      ASSERT_NE(TFakeData::PanelFullColour(), c) << x << "," << y;
    }
  }
  for (int y = 420; y < 477; ++y) {
    ASSERT_NE(TFakeData::PanelFullColour(), getpixel(Frame.get(), 9, y)) << y;
    ASSERT_NE(TFakeData::PanelFullColour(), getpixel(Frame.get(), 41, y)) << y;
  }
}

// PlayGame itself, with both heroes killed in their first steps: the monsters go on, frames go
// on, until Esc.
class HeroesDead : public WholeFrame {
 protected:
  HeroesDead() {
    PresentFrame = [] { Present(); };
    Frames = 0;
  }
  ~HeroesDead() override {
    PresentFrame = Saved;
    At = nullptr;
  }
  static void Present() {
    ++Frames;
    if (At) At();
    TickCount = 10;  // ten logic steps before each frame
  }

  // Counts the monsters' draws; the dead heroes draw nothing.
  class TCountingRandom : public TRandomSource {
   public:
    TCountingRandom() : Previous(SetRandomSource(this)) { SeedRandom(77); }
    ~TCountingRandom() override { SetRandomSource(Previous); }
    int32_t Next(int32_t n) override {
      ++Draws;
      SetRandomSource(Previous);
      const int32_t draw = Random(n);
      SetRandomSource(this);
      return draw;
    }
    long Draws = 0;

   private:
    TRandomSource* Previous;
  };

  static int Frames;
  static std::function<void()> At;
  void (*Saved)() = PresentFrame;
};
int HeroesDead::Frames = 0;
std::function<void()> HeroesDead::At;

TEST_F(HeroesDead, TheGameGoesOnUntilEsc) {
  // The fade to black before the level takes 33 frames; the game's own frames follow.
  constexpr int FADE = 33, KILL = FADE + 1, CHECK = KILL + 5, ESC = CHECK + 300;
  TCountingRandom counting;
  std::vector<std::pair<int32_t, int32_t>> monstersAtDeath;
  long drawsAtDeath = 0;
  int deadFrames = 0;
  int framesAfterEsc = 0;
  At = [&] {
    if (Frames == KILL) {
      for (int i = 0; i < 2; ++i) {
        auto* hero = dynamic_cast<TCharacterActor*>(PlayerList->At(i));
        hero->Health = 1;
        hero->State = STATE_READY;
        hero->Hurt(1);
      }
    }
    if (Frames == CHECK) {
      ASSERT_NE(nullptr, EnemyList);
      for (TCharacterActor* c : TLevelHarness::Characters()) {
        if (c->Kind == KIND_ENEMY) monstersAtDeath.emplace_back(c->Slot().X, c->Slot().Y);
      }
      drawsAtDeath = counting.Draws;
    }
    if (Frames >= CHECK && Frames <= ESC) {
      bool bothDead = true;
      for (int i = 0; i < 2; ++i) {
        auto* hero = dynamic_cast<TCharacterActor*>(PlayerList->At(i));
        bothDead = bothDead && hero->State == STATE_DEAD &&
                   hero->Slot().Picture == hero->Pictures->Frames[hero->Facing][PICTURE_DEAD].get();
      }
      if (bothDead) ++deadFrames;
    }
    if (Frames == ESC) {
      // What the monsters did meanwhile, before the game is released.
      int moved = 0;
      size_t m = 0;
      for (TCharacterActor* c : TLevelHarness::Characters()) {
        if (c->Kind != KIND_ENEMY) continue;
        if (std::make_pair(c->Slot().X, c->Slot().Y) != monstersAtDeath[m]) ++moved;
        ++m;
      }
      // Each wanders off one tick in 2000 when no hero is in sight: most have walked by now.
      EXPECT_GE(moved, 10) << "of " << m << " monsters in 3000 steps";
      // Every idle monster draws twice a step; standing watch alone gives that many.
      EXPECT_GE(counting.Draws - drawsAtDeath, 2L * 3000 * static_cast<long>(m) / 2);
      SetKey(KEY_ESC, true);
    }
    if (Frames > ESC) ++framesAfterEsc;
  };
  {
    TCapturedOutput grid;
    PlayGame();
  }
  ReleaseAllKeys();
  EXPECT_EQ(ESC - CHECK + 1, deadFrames);
  EXPECT_EQ(1, framesAfterEsc);  // the frame after the step that saw Esc
  EXPECT_EQ(nullptr, PlayerList);
}

}  // namespace
