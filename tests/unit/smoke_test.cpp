/*
 * Checks that a script feeds Random its values in order.
 */
#include <gtest/gtest.h>

#include "testkit.h"

TEST(Random, ScriptedDrawsComeBackInOrder) {
  TScriptedRandom script{3, 1};
  EXPECT_EQ(Random(5), 3);
  EXPECT_EQ(Random(2), 1);
  // Taking the last value leaves this unset; a draw beyond it sets it.
  EXPECT_FALSE(script.Exhausted);
  EXPECT_EQ((std::vector<int32_t>{5, 2}), script.Asked);
}
