// The game loop.
#include "main/game.h"

#include "actors/actor.h"

std::unique_ptr<TActorList> PlayerList;
std::unique_ptr<TActorList> EnemyList;

void PlayGame() {}
void StartLevel() {}
void TakeScreenshot(int32_t&) {}
