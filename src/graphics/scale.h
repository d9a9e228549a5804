// The presentation step: the game's 32-bit picture put on a screen of any depth at a whole-number
// scale, each pixel an N x N block, centred on black borders.
#pragma once

#include <allegro.h>

#include "graphics/allegro_ptr.h"

// Where a picture shown at a whole-number scale stands: centred, the odd pixel of a leftover
// going to the right or bottom border. Left or Top is negative when the picture is larger
// than the screen; PresentScaled then shows its middle.
struct TPlacement {
  int Scale, Left, Top;
};

// The largest whole number N for which w N x h N fits within screenW x screenH, at least 1.
// Called by the display when it chooses a mode, and by PresentScaled.
int FittingScale(int screenW, int screenH, int w, int h);
// The placement of a w x h picture at `scale` on a screenW x screenH screen.
TPlacement CentredPlacement(int screenW, int screenH, int w, int h, int scale);

// Puts the 32-bit memory bitmap `picture` on `target` (15, 16, 24 or 32 bits, the screen or a
// memory bitmap) at `scale`, converting to the target's depth in the same pass; a scale that
// does not fit counts as the largest that does. With `borders` the area around the picture is
// cleared to black too. Called by the screenshot writer; the screen gets its frames through
// TShownPicture below, which works the same way.
void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders);
// The same, making the rows in `strip` (made or remade to fit), for a caller that presents often.
void PresentScaled(BITMAP* target, BITMAP* picture, int scale, bool borders, BitmapPtr& strip);

// One target shown frame after frame, the screen: each presentation writes only the stretches
// of rows that changed since the last picture presented there, which in a dark dungeon is a
// small part of the frame, and writing to the screen is what costs. The first presentation,
// and any after a change of target, size, depth or scale or after Forget, writes it all,
// borders included. The display presents every frame through one of these.
class TShownPicture {
 public:
  void Present(BITMAP* target, BITMAP* picture, int scale);
  // The target may hold something else now (a mode was set): the next presentation writes all.
  void Forget() { Known = false; }

 private:
  // Where the picture went: a target of that size and depth, at that scale.
  struct TPlace {
    BITMAP* Target;
    int W, H, Depth, Scale;
    bool operator==(const TPlace& o) const {
      return Target == o.Target && W == o.W && H == o.H && Depth == o.Depth && Scale == o.Scale;
    }
  };
  BitmapPtr Before;  // the picture as the target shows it, when Known
  BitmapPtr Strip;   // where the rows are made on their way to the target
  TPlace Place{};
  bool Known = false;
};
