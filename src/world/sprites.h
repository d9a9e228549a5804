// Sprite table: slots for everything drawn over the map, kept in depth order.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "graphics/sprite_slots.h"

// Slot indices in draw order, 0 the front.
extern int32_t SpriteOrder[MAX_SPRITES];
// Allocation cursor, 0..MAX_SPRITES.
extern int32_t NextSprite;
// Camera x of the last DrawSprites, for panning.
extern int32_t ListenerX;

// Called by level generation: frees every slot and resets the order and the cursor.
void ClearSprites();
// A slot no live actor holds, or -1 when the table is full. Marks nothing. Hands out 0, 1, 2, ...
// after a clear; once the cursor has run out, every call scans for a free slot.
int32_t AllocateSprite();
// Called once per frame by the game loop after DrawLight, with the same camera.
void DrawSprites(BITMAP* target, int camX, int camY);
// The pan PlaySampleAt gives the slot: 0 at the view's left edge .. 255 at its right, clamped.
int SamplePan(int32_t slot);
// Called by TCharacterActor::PlaySound when a character swings, parries, is hurt or spots a
// hero. False when nothing was started: no sample, no such slot, or no voice for it (as without
// a sound card).
bool PlaySampleAt(int32_t slot, SAMPLE* sample);
// How many 10 ms ticks `sample` plays at its own pitch, a part tick counting whole; 0 for none.
int32_t SampleTicks(const SAMPLE* sample);
// Where PlaySampleAt starts its samples: Allegro's play_sample, unless a test listens instead.
using TSampleStart = int (*)(const SAMPLE* sample, int volume, int pan, int pitch, int loop);
extern TSampleStart StartSample;
