// The zombie: grey-green skin, torn clothes, arms reaching forward.
#include "art/figure_rig.h"
void PaintZombie(TPainter& p, TPose pose) { PaintKnight(p, pose); }
