// The skeleton: bare bones and a rusty blade.
#include "art/figure_rig.h"
void PaintSkeleton(TPainter& p, TPose pose) { PaintKnight(p, pose); }
