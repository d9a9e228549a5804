// The title screen and the error screen.
#pragma once

#include <string>

// Called by the main sequence before every game. Fades the title in and waits for a key:
// true for any key but Esc (play), false for Esc (leave) or a signal that ends the program.
// Throws "Can't create title!".
bool TitleScreen();

// The title's line of keys, as configured: "W A S D walk   T strike   P pause   F12 picture".
// Called by TitleScreen, once per title.
std::string ControlsLine();
// The title's line of pad buttons, or "" when there is no pad. Called by TitleScreen.
std::string PadLine();

// Called for every failure once the display is up: the message on a dark red band, until Esc
// or a signal that ends the program.
void ShowError(const std::string& message);
