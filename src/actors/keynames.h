// Key names: a key in the configuration may be given by name, and the title shows keys by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The key code of one of Allegro's KEY_ constants named without "KEY_", in any case ("w",
// "UP", "7_pad"); 0 for a name that is none of them. Called by TKeyboardInput's construction.
int32_t KeyByName(const std::string& name);
// The name of a key code ("W", "7_PAD"), "" for a code that names no key. Called by the title.
std::string KeyName(int32_t code);
// Every name, in Allegro's order; for the tests that hold the README's table to it.
std::vector<std::string> KeyNames();
