// Sprite table: slots for everything drawn over the map, kept in depth order.
#include "world/sprites.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "graphics/blend.h"
#include "graphics/light.h"

int32_t SpriteOrder[MAX_SPRITES];
int32_t NextSprite = 0;
int32_t ListenerX = 0;
TSampleStart StartSample = play_sample;

namespace {
// Once the cursor has run out, every call scans. A slot is live only once its owner writes a
// position, so a scan starts past the slot it handed out last and never hands that one out
// again at once: a constructor taking two slots in a row must not get the same one twice.
int32_t LastScanned = -1;
}  // namespace

void ClearSprites() {
  for (int i = 0; i < MAX_SPRITES; ++i) {
    SpriteSlots[i].Y = SPRITE_UNUSED;
    SpriteSlots[i].OffsetX = 0;
    SpriteSlots[i].OffsetY = 0;
    SpriteSlots[i].Picture = nullptr;
    SpriteOrder[i] = i;
  }
  NextSprite = 0;
  LastScanned = -1;
}

int32_t AllocateSprite() {
  if (NextSprite < MAX_SPRITES) return NextSprite++;
  const int32_t start = LastScanned + 1;
  for (int32_t i = 0; i < MAX_SPRITES; ++i) {
    const int32_t slot = (start + i) % MAX_SPRITES;
    if (slot != LastScanned && SpriteSlots[slot].Y == SPRITE_UNUSED) {
      LastScanned = slot;
      return slot;
    }
  }
  LastScanned = -1;
  return -1;
}

void DrawSprites(BITMAP* target, int camX, int camY) {
  // One bubble pass a frame: characters move a pixel a tick, so the order catches up quickly.
  for (int p = 0; p < MAX_SPRITES - 1; ++p) {
    if (SpriteSlots[SpriteOrder[p + 1]].Y > SpriteSlots[SpriteOrder[p]].Y) {
      std::swap(SpriteOrder[p], SpriteOrder[p + 1]);
    }
  }
  ListenerX = camX;

  BITMAP* mask = LightMask.get();
  for (int p = MAX_SPRITES - 1; p >= 0; --p) {
    const TSpriteSlot& slot = SpriteSlots[SpriteOrder[p]];
    if (slot.Y == SPRITE_UNUSED || slot.Picture == nullptr) continue;
    const int sx = slot.X - camX + slot.OffsetX;
    const int sy = slot.Y - camY + slot.OffsetY;
    if (sx <= -slot.Picture->w || sy <= -slot.Picture->h || sx >= target->w || sy >= target->h) {
      continue;
    }
    // Darkness at the middle of the footprint's lower edge; off the mask getpixel gives -1,
    // whose top byte is 255 (black).
    const int sample = mask ? getpixel(mask, slot.X - camX + 32, slot.Y - camY + 64) : 0;
    const int light = static_cast<int>((static_cast<uint32_t>(sample) >> 24) & 0xFF);
    DrawDarkenedSprite(target, slot.Picture, sx, sy, light);
  }
}

int SamplePan(int32_t slot) {
  if (!IsSpriteSlot(slot)) return 128;
  // 640 is the view's width; off the view the pan stays at the nearer edge.
  const int64_t pan = (static_cast<int64_t>(SpriteSlots[slot].X) - ListenerX) * 256 / 640;
  return static_cast<int>(std::clamp<int64_t>(pan, 0, 255));
}

bool PlaySampleAt(int32_t slot, SAMPLE* sample) {
  // A sample of no length, a player's way of silencing one sound, has nothing to play.
  if (sample == nullptr || sample->len == 0 || !IsSpriteSlot(slot)) return false;
  // play_sample answers the voice it took, or a negative number when none was free.
  return StartSample(sample, 127, SamplePan(slot), 1000, 0) >= 0;
}

int32_t SampleTicks(const SAMPLE* sample) {
  if (sample == nullptr || sample->freq <= 0) return 0;
  constexpr int64_t TICKS_PER_SECOND = 100;
  const int64_t ticks =
      (static_cast<int64_t>(sample->len) * TICKS_PER_SECOND + sample->freq - 1) / sample->freq;
  return static_cast<int32_t>(std::min<int64_t>(ticks, std::numeric_limits<int32_t>::max()));
}
