// The torch-bearer: hooded, in a light tunic, holding a burning torch up.
#include "art/figure_rig.h"
void PaintTorchBearer(TPainter& p, TPose pose) { PaintKnight(p, pose); }
