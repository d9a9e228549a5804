// The title screen and the error screen.
#pragma once

#include <string>
#include <vector>

// Called by the main sequence before every game. Fades the title in and waits for a key:
// true for any key but Esc (play), false for Esc (leave) or a signal that ends the program.
// O or a pad's pause button opens the options, F1 the controls; the title comes back after
// them. Throws "Can't create title!".
bool TitleScreen();

// The title's line of keys, as configured:
// "W A S D walk   T strike   P pause   F12 picture   O options".
// Called by TitleScreen, once per title.
std::string ControlsLine();
// The title's grey line of player 2's keys, as configured: "Player 2: arrows walk, keypad 7 raise
// the torch", and how to join when the game starts with one player. Called by TitleScreen.
std::string SecondPlayerLine();
// The title's lines of pad buttons, one for each pad, saying whose it is; none without a pad.
// Called by TitleScreen.
std::vector<std::string> PadLines();

// Called for every failure once the display is up: the message on a dark red band, until Esc
// or a signal that ends the program.
void ShowError(const std::string& message);
