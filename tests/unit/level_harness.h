// A whole level run without a window: both heroes, a generated dungeon, the logic step, keys.
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actors/Enemies.h"
#include "actors/player.h"
#include "actors/usrInput.h"
#include "main/game.h"
#include "main/random.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/dungeon.h"

class TLevelHarness {
 public:
  // Both players' keyboards are there, as in the game: player 2's untouched keys change nothing.
  TLevelHarness()
      : SavedInput(std::move(KeyboardInput)), SavedSecondInput(std::move(SecondKeyboardInput)) {
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    SecondKeyboardInput = std::make_unique<TKeyboardInput>(2);
    ReleaseAllKeys();
  }
  ~TLevelHarness() {
    EnemyList.reset();
    PlayerList.reset();
    ReleaseAllKeys();
    KeyboardInput = std::move(SavedInput);
    SecondKeyboardInput = std::move(SavedSecondInput);
  }

  // A fresh game's lists for `players` and a level from `seed`; returns what the generator
  // printed.
  std::string Start(uint32_t seed, int players = 1) {
    EnemyList.reset();
    NewGameLists(players);
    SeedRandom(seed);
    TCapturedOutput printed;
    GenerateLevel();
    return printed.Text();
  }

  // The game loop's logic step: every hero, then every monster, in list order.
  static void Tick() {
    bool gameOver = false;
    int32_t screenshots = 0;
    LogicStep(gameOver, screenshots);
  }

  // Heroes first, then monsters.
  static std::vector<TCharacterActor*> Characters() {
    std::vector<TCharacterActor*> all;
    for (const TActorList* list : {PlayerList.get(), EnemyList.get()}) {
      for (int i = 0; i < list->Count(); ++i) {
        if (TActor* actor = list->At(i)) all.push_back(&AsCharacter(*actor));
      }
    }
    return all;
  }

  // The knight's keys with the default configuration: up, left, down, right, attack.
  static constexpr int Keys[5] = {KEY_W, KEY_A, KEY_S, KEY_D, KEY_T};
  // The torch-bearer's, the same way.
  static constexpr int SecondKeys[5] = {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT, KEY_7_PAD};

 private:
  std::unique_ptr<TKeyboardInput> SavedInput;
  std::unique_ptr<TKeyboardInput> SavedSecondInput;
};
