// Tests of what both heroes share: placement, the camera and the health panel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actors/player.h"
#include "actors/usrInput.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/tilemap.h"

namespace {

// Checks the behaviour the knight and the torch-bearer share by placing real heroes on a cleared
// sprite table and reading back their fields, their sprite slots and the pixels of their panels.
// The fixture resets the global sprite table, tile map and keys before a test body runs, and the
// bodies clear the table again after building heroes, so that slot numbers are predictable.
// PlaceAt has to come before the checks on health, camera or panel, because it sets the position
// and refills the health that DrawStatus later compares with ShownHealth. Panel tests turn the
// bitmap into a string with one letter per row and compare it with an expected string.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSprites();
    std::memset(TileMap, 0, sizeof(TileMap));
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    ReleaseAllKeys();
  }
  void TearDown() override {
    ReleaseAllKeys();
    ClearSprites();
    BackBuffer.reset();
  }

  // Which panel each row of the status bitmap shows: 'F' full, 'E' empty, '?' anything else.
  static std::string PanelRows(BITMAP* panel) {
    std::string rows;
    for (int y = 0; y < panel->h; ++y) {
      char shown = '?';
      for (int x = 0; x < panel->w; ++x) {
        const int p = getpixel(panel, x, y);
        const char here = p == TFakeData::PanelFullColour()    ? 'F'
                          : p == TFakeData::PanelEmptyColour() ? 'E'
                                                               : '?';
        // The first pixel decides the row's letter and a later mismatch turns it to '?'. It cannot
        // turn back, since 'F' or 'E' also differs from '?', so a letter means the whole row has
        // one colour.
        if (x == 0) shown = here;
        if (here != shown) shown = '?';
      }
      rows += shown;
    }
    return rows;
  }
  static std::string Rows(int full_from) {
    // Rows(4) is four 'E' followed by 23 'F'; 27 or more gives all 'E'. The fixed length of 27
    // also makes the comparison fail for a panel of another height.
    std::string rows(27, 'F');
    for (int y = 0; y < 27 && y < full_from; ++y) rows[y] = 'E';
    return rows;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlives the heroes
  // local to a test body.
  TFakeData Data;
};

}  // namespace

TEST_F(PlayerTest, PlacementGivesFullHealthANewSlotAndTheStandingFrame) {
  TKnight knight;
  TTorchMan torch;
  EXPECT_EQ(KIND_PLAYER, knight.Kind);
  // Starts the numbering afresh: the knight then takes slot 0 for himself and 1 for his strike,
  // and the torch-bearer gets 2.
  ClearSprites();
  // Values unlike those of a fresh hero, so the checks show what PlaceAt resets; Counter alone is
  // expected to keep its 13.
  knight.State = STATE_DEAD;
  knight.Health = -3;
  knight.Facing = DIR_W;
  knight.Counter = 13;
  knight.PlaceAt(5, 7);
  EXPECT_EQ(10, knight.Health);
  EXPECT_EQ(10, knight.ShownHealth);
  EXPECT_EQ(0, knight.Sprite);
  EXPECT_EQ(1, knight.EffectSprite);
  EXPECT_EQ(SPRITE_UNUSED, SpriteSlots[knight.EffectSprite].Y);  // no blow yet
  EXPECT_EQ(STATE_READY, knight.State);
  EXPECT_EQ(DIR_S, knight.Facing);
  EXPECT_EQ(13, knight.Counter);
  // Tile (5, 7) times 64 pixels gives (320, 448).
  EXPECT_EQ(320, knight.Slot().X);
  EXPECT_EQ(448, knight.Slot().Y);
  EXPECT_EQ(-95, knight.Slot().OffsetX);
  EXPECT_EQ(-127, knight.Slot().OffsetY);
  EXPECT_EQ(PlayerPictures->Frames[DIR_S][0].get(), knight.Slot().Picture);
  EXPECT_EQ(Rows(0), PanelRows(knight.StatusBitmap.get()));

  // A value no slot here has, so the 2 expected below must come from placing the torch-bearer.
  LightSource = 99;
  torch.PlaceAt(6, 7);
  EXPECT_EQ(2, torch.Sprite);
  EXPECT_EQ(-1, torch.EffectSprite);
  EXPECT_EQ(2, LightSource);
  EXPECT_EQ(TorchManPictures->Frames[DIR_S][0].get(), torch.Slot().Picture);
}

TEST_F(PlayerTest, CameraCentresTheHeroAndStaysInsideTheMap) {
  struct TCase {
    int ViewW, ViewH, TileX, TileY, X, Y;
  };
  // At 640 x 480, tile (5, 4) has its middle at (352, 288), and taking off half the view gives
  // (32, 48). Tile (4, 3) would give (-32, -16), which is held at 0. At the far edge the origin
  // stops at 4224 less the view size: 3584 and 3744 here, 3424 and 3624 for 800 x 600.
  const TCase cases[] = {
      {640, 480, 0, 0, 0, 0},         {640, 480, 65, 65, 3584, 3744},
      {640, 480, 33, 33, 1824, 1904}, {640, 480, 4, 3, 0, 0},
      {640, 480, 5, 4, 32, 48},       {800, 600, 65, 65, 3424, 3624},
      {800, 600, 33, 33, 1824, 1904},
  };
  TTorchMan torch;
  for (const TCase& c : cases) {
    BackBuffer.reset(create_bitmap(c.ViewW, c.ViewH));
    ClearSprites();
    torch.PlaceAt(c.TileX, c.TileY);
    int32_t x = -1, y = -1;
    torch.CameraOrigin(x, y);
    EXPECT_EQ(c.X, x) << c.ViewW << " at " << c.TileX << "," << c.TileY;
    EXPECT_EQ(c.Y, y) << c.ViewW << " at " << c.TileX << "," << c.TileY;
  }
}

TEST_F(PlayerTest, PanelFillsFromTheRowGivenByHealth) {
  struct TCase {
    int32_t Health;
    int FullFrom;
  };
  // The steps are uneven: health 5 empties rows 0 to 12, health 0 still leaves two full rows, and
  // below zero the panel is wholly empty however low the value.
  const TCase cases[] = {{10, 0}, {9, 4}, {8, 6}, {5, 13}, {1, 23}, {0, 25}, {-1, 27}, {-7, 27}};
  TKnight knight;
  BitmapPtr dest(create_bitmap(100, 100));
  for (const TCase& c : cases) {
    ClearSprites();
    knight.PlaceAt(1, 1);
    // Set directly after placement, so ShownHealth is still 10 and DrawStatus has a difference to
    // notice, except in the case of 10 itself.
    knight.Health = c.Health;
    clear_to_color(dest.get(), makecol(0, 0, 255));
    knight.DrawStatus(dest.get(), 10, 20);
    EXPECT_EQ(c.Health, knight.ShownHealth);
    EXPECT_EQ(Rows(c.FullFrom), PanelRows(knight.StatusBitmap.get())) << c.Health;
    // The panel lands at (10, 20) and nowhere else.
    EXPECT_EQ(getpixel(knight.StatusBitmap.get(), 0, 26), getpixel(dest.get(), 10, 46));
    // The panel is 31 x 27, so it covers x 10 to 40 and y 20 to 46; the blue pixels checked next
    // lie just outside.
    EXPECT_EQ(getpixel(knight.StatusBitmap.get(), 30, 0), getpixel(dest.get(), 40, 20));
    EXPECT_EQ(makecol(0, 0, 255), getpixel(dest.get(), 9, 20));
    EXPECT_EQ(makecol(0, 0, 255), getpixel(dest.get(), 41, 47));
  }
}

// Each hero composes his panel from his own pair: the knight from the shared one, the
// torch-bearer from his.
TEST_F(PlayerTest, EachHeroComposesHisPanelFromHisOwnPictures) {
  BitmapPtr torchEmpty(create_bitmap(31, 27)), torchFull(create_bitmap(31, 27));
  const int emptyColour = makecol(0, 90, 0), fullColour = makecol(0, 0, 160);
  clear_to_color(torchEmpty.get(), emptyColour);
  clear_to_color(torchFull.get(), fullColour);
  // The torch pictures are swapped only while the heroes are built. They are put back before
  // PlaceAt, so the colours expected later show that a hero keeps the pair he was constructed
  // with.
  TorchPanelEmpty = torchEmpty.get();
  TorchPanelFull = torchFull.get();
  TKnight knight;
  TTorchMan torch;
  TorchPanelEmpty = PanelEmpty;
  TorchPanelFull = PanelFull;
  ClearSprites();
  knight.PlaceAt(1, 1);
  torch.PlaceAt(2, 1);
  EXPECT_EQ(TFakeData::PanelFullColour(), getpixel(knight.StatusBitmap.get(), 15, 20));
  EXPECT_EQ(fullColour, getpixel(torch.StatusBitmap.get(), 15, 20));
  // Health 5 fills from row 13 down, so row 2 samples the empty picture and row 20 the full one.
  knight.Health = torch.Health = 5;
  BitmapPtr dest(create_bitmap(64, 64));
  knight.DrawStatus(dest.get(), 0, 0);
  torch.DrawStatus(dest.get(), 0, 0);
  EXPECT_EQ(TFakeData::PanelEmptyColour(), getpixel(knight.StatusBitmap.get(), 15, 2));
  EXPECT_EQ(TFakeData::PanelFullColour(), getpixel(knight.StatusBitmap.get(), 15, 20));
  EXPECT_EQ(emptyColour, getpixel(torch.StatusBitmap.get(), 15, 2));
  EXPECT_EQ(fullColour, getpixel(torch.StatusBitmap.get(), 15, 20));
}

TEST_F(PlayerTest, PanelIsComposedOnlyWhenHealthChanged) {
  TKnight knight;
  ClearSprites();
  knight.PlaceAt(1, 1);
  BitmapPtr dest(create_bitmap(64, 64));
  BITMAP* panel = knight.StatusBitmap.get();
  // A colour found in neither picture: it survives in the panel only as long as the panel is not
  // composed again.
  const int marker = makecol(0, 255, 0);
  // Right after placement the panel is ready as it is.
  putpixel(panel, 3, 3, marker);
  knight.DrawStatus(dest.get(), 0, 0);
  EXPECT_EQ(marker, getpixel(panel, 3, 3));
  EXPECT_EQ(marker, getpixel(dest.get(), 3, 3));

  knight.Health = 9;
  knight.DrawStatus(dest.get(), 0, 0);
  // Health 9 empties rows 0 to 3, so the marker at row 3 is replaced by the empty colour.
  EXPECT_EQ(TFakeData::PanelEmptyColour(), getpixel(panel, 3, 3));
  putpixel(panel, 3, 3, marker);
  knight.DrawStatus(dest.get(), 0, 0);
  EXPECT_EQ(marker, getpixel(panel, 3, 3));
}

TEST_F(PlayerTest, HeroWithoutSlotOrPanelTouchesNothing) {
  const BITMAP* full = PanelFull;
  // Missing only while the knight is constructed; the torch-bearer, built after it is restored,
  // gets a panel and so covers the case of a panel without a slot.
  PanelFull = nullptr;
  TKnight knight;  // the panel cannot be made
  PanelFull = const_cast<BITMAP*>(full);
  TTorchMan torch;
  torch.Leader = &knight;
  EXPECT_EQ(nullptr, knight.StatusBitmap);
  ASSERT_NE(nullptr, torch.StatusBitmap);

  // A full table: placement finds no slot.
  ClearSprites();
  // Uses up the whole table, so both placements get -1, though health is still refilled.
  for (int i = 0; i < MAX_SPRITES; ++i) {
    AllocateSprite();
    SpriteSlots[i].Y = 5;
  }
  knight.PlaceAt(2, 2);
  torch.PlaceAt(3, 2);
  EXPECT_EQ(-1, knight.Sprite);
  EXPECT_EQ(-1, knight.EffectSprite);
  EXPECT_EQ(-1, torch.Sprite);
  EXPECT_EQ(10, torch.Health);

  // A copy to compare with afterwards, since a write through index -1 or to another actor's slot
  // would otherwise go unnoticed.
  std::vector<TSpriteSlot> before(SpriteSlots, SpriteSlots + MAX_SPRITES);
  SetKey(KEY_T, true);
  SetKey(KEY_D, true);
  // Records requests for random numbers; an empty Asked shows that the slotless heroes drew none.
  TScriptedRandom script{0, 0, 0};
  for (int i = 0; i < 30; ++i) {
    knight.Update();
    torch.Update();
    knight.Hurt(1);
    torch.Hurt(1);
  }
  // Called directly as well, so these methods are tried without a slot even if Update returns
  // before reaching them.
  knight.Attack();
  knight.WalkStep();
  knight.TakeDamage(1);
  EXPECT_TRUE(script.Asked.empty());
  for (int i = 0; i < MAX_SPRITES; ++i) {
    EXPECT_EQ(before[i].X, SpriteSlots[i].X);
    EXPECT_EQ(before[i].Y, SpriteSlots[i].Y);
    EXPECT_EQ(before[i].Picture, SpriteSlots[i].Picture);
  }

  BitmapPtr dest(create_bitmap(64, 64));
  clear_to_color(dest.get(), makecol(0, 0, 255));
  // Differs from the health last shown, so DrawStatus has a reason to compose and must cope with
  // the missing bitmap.
  knight.Health = 3;
  knight.DrawStatus(dest.get(), 0, 0);
  EXPECT_EQ(makecol(0, 0, 255), getpixel(dest.get(), 0, 26));
  torch.Health = 3;
  torch.DrawStatus(dest.get(), 0, 0);
  EXPECT_EQ(TFakeData::PanelEmptyColour(), getpixel(dest.get(), 0, 0));

  int32_t x = -1, y = -1;
  torch.CameraOrigin(x, y);
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);
}
