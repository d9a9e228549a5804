// Tests of the actor base, the owning actor lists and the picture grids cut from sheets.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "actors/actor.h"
#include "testkit.h"

namespace {

// Counts its own destructions, so the tests see what a list frees.
class TProbeActor : public TActor {
 public:
  // Keeps a reference to the test's counter, so the counter has to be declared before the list and
  // outlive it.
  TProbeActor(int32_t sprite, int& destroyed) : TActor(sprite), Destroyed(destroyed) {}
  ~TProbeActor() override { ++Destroyed; }
  int& Destroyed;
};

// Turns the outcome into text: an empty string means the constructor accepted the slot, and an
// exception other than runtime_error passes through to fail the test.
std::string ConstructionError(int32_t sprite) {
  try {
    TActor actor(sprite);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Actor, KindTagsAreBuiltFromFourCharacters) {
  // The first character sits in the highest byte: 0x50, 0x4C, 0x59, 0x52 are P, L, Y, R in ASCII.
  EXPECT_EQ(0x504C5952u, KIND_PLAYER);
  EXPECT_EQ(0x454E4D59u, KIND_ENEMY);
}

TEST(Actor, SlotZeroIsValidAndNegativeOrTooLargeSlotsFail) {
  TActor actor(0);
  EXPECT_EQ(0, actor.Sprite);
  EXPECT_EQ(0u, actor.Kind);
  EXPECT_EQ(0, actor.Health);
  EXPECT_EQ("", ConstructionError(MAX_SPRITES - 1));
  const std::string message = "Can't add actor to the sprite-list.  More sprites needed!";
  EXPECT_EQ(message, ConstructionError(-1));
  EXPECT_EQ(message, ConstructionError(MAX_SPRITES));
}

TEST(ActorList, DestroysEachActorExactlyOnce) {
  int destroyed = 0;
  { TActorList empty; }
  EXPECT_EQ(0, destroyed);
  {
    TActorList list;
    for (int i = 0; i < 3; ++i) list.Append(std::make_unique<TProbeActor>(i, destroyed));
    EXPECT_EQ(3, list.Count());
    list.Clear(1);
    EXPECT_EQ(1, destroyed);
    // Clear frees the actor at once but keeps its slot as null; the other two go with the list at
    // the end of the scope, bringing the count to 3.
    EXPECT_EQ(nullptr, list.At(1));
  }
  EXPECT_EQ(3, destroyed);
}

TEST(ActorList, PackingClosesGapsInOrder) {
  int destroyed = 0;
  TActorList list;
  for (int i = 0; i < 5; ++i) list.Append(std::make_unique<TProbeActor>(i, destroyed));
  list.Pack();
  ASSERT_EQ(5, list.Count());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i, list.At(i)->Sprite);

  list.Clear(0);
  list.Clear(2);
  list.Clear(4);
  list.Pack();
  ASSERT_EQ(2, list.Count());
  EXPECT_EQ(1, list.At(0)->Sprite);
  EXPECT_EQ(3, list.At(1)->Sprite);
  // The three calls to Clear account for this count, so Pack only moved the survivors and freed
  // none.
  EXPECT_EQ(3, destroyed);
}

TEST(Actor, ConversionToCharacterFailsLoudlyForOtherActors) {
  // Declared first so it is destroyed last: the character below is built from its pictures and
  // sounds.
  TFakeData data;
  ClearSprites();
  TActor plain(0);
  EXPECT_THROW(AsCharacter(plain), std::runtime_error);
  TCharacterActor character(PlayerPictures.get(), PlayerSounds, 1);
  TActor& entry = character;
  EXPECT_EQ(&character, &AsCharacter(entry));
}

TEST(PictureList, CutsEightByEightFramesRowByDirection) {
  EnsureHeadlessAllegro();
  struct TCase {
    int W, H, FrameW, FrameH;
  };
  // The second sheet has 6 spare pixels right and below, which are not used.
  for (const TCase& c : {TCase{512, 1024, 64, 128}, TCase{1030, 1030, 128, 128}}) {
    SCOPED_TRACE(c.W);
    BitmapPtr sheet(create_bitmap(c.W, c.H));
    // No frame colour has a component below 20, so a background pixel cut into a frame cannot pass
    // for one.
    clear_to_color(sheet.get(), makecol(1, 2, 3));
    for (int d = DIR_W; d <= DIR_SW; ++d) {
      for (int col = 0; col < 8; ++col) {
        rectfill(sheet.get(), col * c.FrameW, (d - 1) * c.FrameH, (col + 1) * c.FrameW - 1,
                 d * c.FrameH - 1, TFakeData::FrameColour(d, col));
      }
    }
    TCharacterPictureList list(sheet.get());
    EXPECT_EQ(nullptr, list.Frames[DIR_NONE][0]);
    for (int d = DIR_W; d <= DIR_SW; ++d) {
      for (int col = 0; col < 8; ++col) {
        RLE_SPRITE* frame = list.Frames[d][col].get();
        ASSERT_NE(nullptr, frame);
        ASSERT_EQ(c.FrameW, frame->w);
        ASSERT_EQ(c.FrameH, frame->h);
        BitmapPtr shown(create_bitmap(c.FrameW, c.FrameH));
        clear_to_color(shown.get(), 0);
        draw_rle_sprite(shown.get(), frame, 0, 0);
        // Two opposite corners catch a cut that is off by a pixel, as one of them would then take
        // a neighbour's colour or the background.
        ASSERT_EQ(TFakeData::FrameColour(d, col), getpixel(shown.get(), 0, 0));
        ASSERT_EQ(TFakeData::FrameColour(d, col),
                  getpixel(shown.get(), c.FrameW - 1, c.FrameH - 1));
      }
    }
  }
}

TEST(PictureList, RejectsSheetsTooSmallToCut) {
  EnsureHeadlessAllegro();
  // An eighth of 7 pixels is less than one, so no frame width is left, though the height would
  // give 8.
  BitmapPtr sheet(create_bitmap(7, 64));
  EXPECT_THROW(TCharacterPictureList list(sheet.get()), std::runtime_error);
  EXPECT_THROW(TCharacterPictureList list(nullptr), std::runtime_error);
}
