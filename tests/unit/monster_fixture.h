// Small world for the monster tests: an open floor, fake data, scripted draws and stand-in heroes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "actors/Enemies.h"
#include "main/game.h"
#include "testkit.h"
#include "world/sprites.h"
#include "world/tilemap.h"

// A hero that only remembers the blows sent to it.
class TRecordingHero : public TCharacterActor {
 public:
  TRecordingHero(int32_t x, int32_t y)
      : TCharacterActor(PlayerPictures.get(), PlayerSounds, AllocateSprite()) {
    Kind = KIND_PLAYER;
    Slot().X = x;
    Slot().Y = y;
  }
  void Hurt(int32_t damage) override { Blows.push_back(damage); }

  // Gives the hero a live strike box at (x, y), as a swinging knight has.
  void SwingAt(int32_t x, int32_t y) {
    if (EffectSprite < 0) EffectSprite = AllocateSprite();
    State = STATE_ATTACK;
    SpriteSlots[EffectSprite].X = x;
    SpriteSlots[EffectSprite].Y = y;
  }

  std::vector<int32_t> Blows;
};

class MonsterTest : public ::testing::Test {
 protected:
  MonsterTest() {
    ClearSprites();
    std::memset(TileMap, 0, sizeof TileMap);  // tile 0 is floor
    PlayerList = std::make_unique<TActorList>();
  }
  ~MonsterTest() override { PlayerList.reset(); }

  // A monster of MONSTER_KINDS[kind] standing at world (x, y), facing `facing`.
  TEnemy& Spawn(int kind, int32_t x, int32_t y, Direction facing) {
    draws.Push(facing - 1);
    auto monster = std::make_unique<TEnemy>(kind, AllocateSprite(), x / 64, y / 64);
    monster->Slot().X = x;
    monster->Slot().Y = y;
    monster->ShowFrame(PICTURE_STAND);
    TEnemy& ref = *monster;
    Monsters.push_back(std::move(monster));
    draws.Asked.clear();
    return ref;
  }

  TRecordingHero& AddHero(int32_t x, int32_t y) {
    auto hero = std::make_unique<TRecordingHero>(x, y);
    TRecordingHero& ref = *hero;
    PlayerList->Append(std::move(hero));
    return ref;
  }

  static RLE_SPRITE* Frame(const TCharacterActor& c, int column) {
    return c.Pictures->Frames[c.Facing][column].get();
  }

  TFakeData data;
  TScriptedRandom draws;
  std::vector<std::unique_ptr<TEnemy>> Monsters;
};
