// The screenshot writer: the 640 x 480 picture last shown, as a PCX or PNG file, whatever the
// scale.
#pragma once

#include <string>

// Writes the picture last shown (BackBuffer, in the colours the screen's depth gives it) to the
// new file `name`, as PNG when the name ends in ".png", else as PCX; an existing file of that
// name is left alone. A failed write is silent and
// leaves no file behind. Called by the F12 action of the game loop.
void SaveScreenshot(const std::string& name);
