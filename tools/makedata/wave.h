// Writes a sample as a WAV file, for listening to the sounds outside the game.
#pragma once

#include <allegro.h>

#include <string>

// Throws when the file can't be written.
void WriteWave(const std::string& path, const SAMPLE* sample);
