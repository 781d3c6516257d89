#include <gtest/gtest.h>

#include "support/scenario.h"

namespace kc::test {
namespace {

TEST(LevelMenu, ShowsItsRowsAndTakesALevel) {
  Scenario s;
  s.host.type("5 ");
  EXPECT_EQ(s.step(Screen::kLevelMenu), Screen::kLevelSetup);
  EXPECT_EQ(s.row(1), "                         KEYCASCADE");
  EXPECT_EQ(s.row(10), "1       asdf jkl;             9      bm");
  EXPECT_EQ(s.row(18), "               17  Quit");
  EXPECT_EQ(s.row(21), "Enter the number of your choice, and then press the space bar.");
  EXPECT_EQ(s.row(22), "5");
  EXPECT_EQ(s.game.state.level, 5);
}

}  // namespace
}  // namespace kc::test
