// The scripted random source itself: a script that runs out stops the test at that draw.
#include <gtest/gtest.h>

#include <string>

#include "level_harness.h"
#include "testkit.h"

namespace {

std::string RunOutMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const TScriptRunOut& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(ScriptedRandom, ScriptedDrawsComeBackInOrder) {
  TScriptedRandom script{3, 1};
  EXPECT_EQ(Random(5), 3);
  EXPECT_EQ(Random(2), 1);
  EXPECT_FALSE(script.Exhausted);
  EXPECT_EQ((std::vector<int32_t>{5, 2}), script.Asked);
}

TEST(ScriptedRandom, RunningOutThrowsNamingTheDrawAndItsRange) {
  TScriptedRandom script{3, 1};
  EXPECT_EQ(3, Random(5));
  EXPECT_EQ(1, Random(2));
  const std::string message = RunOutMessage([] { Random(7); });
  EXPECT_NE(std::string::npos, message.find("ran out at draw 3, Random(7)")) << message;
  EXPECT_NE(std::string::npos, message.find("so far: 5 2 7")) << message;
  EXPECT_TRUE(script.Exhausted);
  // A draw of one choice asks nothing of the script, so it cannot run out.
  EXPECT_EQ(0, Random(1));
  EXPECT_EQ((std::vector<int32_t>{5, 2, 7}), script.Asked);
}

TEST(ScriptedRandom, TheMessageShowsOnlyTheLastDrawsOfALongScript) {
  TScriptedRandom script;
  for (int i = 0; i < 30; ++i) script.Push(0);
  for (int i = 0; i < 30; ++i) Random(100 + i);
  const std::string message = RunOutMessage([] { Random(3); });
  EXPECT_NE(std::string::npos, message.find("draw 31, Random(3)")) << message;
  EXPECT_NE(std::string::npos, message.find("... 119 120 ")) << message;
  EXPECT_EQ(std::string::npos, message.find(" 118 ")) << message;
}

// The monster rooms are drawn until a free one comes up: on zeros for ever that never ends.
TEST(ScriptedRandom, AShortScriptedLevelFailsAtItsFirstUnscriptedDraw) {
  TFakeData data;
  TLevelHarness level;
  NewGameLists();
  TScriptedRandom script{1, 54};  // a border cell and the start room, both drawn again
  TCapturedOutput grid;
  const std::string message = RunOutMessage([] { GenerateLevel(); });
  EXPECT_NE(std::string::npos, message.find("ran out at draw 3, Random(100)")) << message;
}

}  // namespace
