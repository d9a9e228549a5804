// Both heroes on open floor, each driven through his own command as the game loop drives him,
// with every global the fixture sets saved and put back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "actors/player.h"
#include "actors/usrInput.h"
#include "main/startup.h"
#include "testkit.h"
#include "world/tilemap.h"

// Which frame a character shows, as "row:column", or "none".
inline std::string Cell(Direction d, int column) {
  return std::to_string(d) + ":" + std::to_string(column);
}
inline std::string Shown(const TCharacterActor& c) {
  for (int d = DIR_W; d <= DIR_SW; ++d) {
    for (int column = 0; column < 8; ++column) {
      if (c.Pictures->Frames[d][column].get() == c.Slot().Picture) {
        return Cell(static_cast<Direction>(d), column);
      }
    }
  }
  return "none";
}

class HeroFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(SavedMap, TileMap, sizeof SavedMap);
    std::memset(TileMap, 0, sizeof(TileMap));
    SavedKeys = std::move(KeyboardInput);
    SavedSecondKeys = std::move(SecondKeyboardInput);
    KeyboardInput = std::make_unique<TKeyboardInput>(1);
    SecondKeyboardInput = std::make_unique<TKeyboardInput>(2);
    ReleaseAllKeys();
    ClearSprites();
    Knight = std::make_unique<TKnight>(&Commands[0]);
    Torch = std::make_unique<TTorchMan>(&Commands[1]);
    Torch->Leader = Knight.get();
    Knight->Companion = Torch.get();
    ClearSprites();
  }
  void TearDown() override {
    ReleaseAllKeys();
    Torch.reset();
    Knight.reset();
    ClearSprites();
    std::memcpy(TileMap, SavedMap, sizeof SavedMap);
    KeyboardInput = std::move(SavedKeys);
    SecondKeyboardInput = std::move(SavedSecondKeys);
  }

  void Place(int32_t knightTileX, int32_t knightTileY, int32_t torchTileX, int32_t torchTileY) {
    Knight->PlaceAt(knightTileX, knightTileY);
    Torch->PlaceAt(torchTileX, torchTileY);
  }
  // The keyboards read into the commands, as the game loop reads them once a step.
  void ReadCommands() {
    Commands[0] = ReadCommand(PlayerInput);
    Commands[1] = ReadCommand(SecondPlayerInput);
  }
  // Logic steps of the knight alone.
  void TickKnight(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ReadCommands();
      Knight->Update();
    }
  }
  // Logic steps of both heroes, knight first.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ReadCommands();
      Knight->Update();
      Torch->Update();
    }
  }

  TFakeData Data;
  TPlayerCommand Commands[MAX_PLAYERS];
  std::unique_ptr<TKnight> Knight;
  std::unique_ptr<TTorchMan> Torch;

 private:
  decltype(TileMap) SavedMap;
  std::unique_ptr<TKeyboardInput> SavedKeys;
  std::unique_ptr<TKeyboardInput> SavedSecondKeys;
};
