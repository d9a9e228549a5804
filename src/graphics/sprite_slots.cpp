// The sprite slots: where everything drawn over the map stands and which picture it shows.
#include "graphics/sprite_slots.h"

TSpriteSlot SpriteSlots[MAX_SPRITES];
