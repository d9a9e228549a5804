// The game loop: one game is one generated level, played at 100 logic steps a second until Esc.
#pragma once

#include <cstdint>
#include <memory>

class TActorList;

// The heroes (0 the knight, 1 the torch-bearer) and the monsters; they exist only while PlayGame runs.
extern std::unique_ptr<TActorList> PlayerList;
extern std::unique_ptr<TActorList> EnemyList;

// Called by the main sequence when the title screen asks for a game; returns after Esc.
void PlayGame();
// Builds the tile set and generates a fresh level. Called by PlayGame at the start of a game.
void StartLevel();
// The F12 action: writes the screen to the first free "shoot<N>.pcx" from `counter` on.
void TakeScreenshot(int32_t& counter);
