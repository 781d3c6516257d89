/*
 * Checks the level menu: the rows it shows, how the keys struck become a number, and where right
 * and wrong numbers lead. One test hands keys straight to menu_choice; the others script them on a
 * Scenario and call step or run. The menu keeps keys typed before it is drawn, so the scripts need
 * no pauses. A refused entry beeps and prompts again within the same step, which returns once a
 * choice is accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "support/scenario.h"

namespace kc::test {
namespace {

TEST(LevelMenu, ShowsItsRowsAndTakesALevel) {
  Scenario s;
  // Set to non-zero values so that the zeros after kLevelSetup show a reset.
  s.game.state.score = 44;
  s.game.state.level_maximum = 60;
  s.host.type("5 ");
  EXPECT_EQ(s.step(Screen::kLevelMenu), Screen::kLevelSetup);
  const char* rows[] = {
      "                         KEYCASCADE",
      "",
      "",
      "Each level adds the letters and symbols shown to those of",
      "all previous levels.",
      "",
      "Level   Letters              Level   Letters",
      "=====   =======              =====   =======",
      "",
      "1       asdf jkl;             9      bm",
      "2       gh                   10      c comma",
      "3       ei                   11      x period z backslash",
      "4       wo                   12      question mark",
      "5       ru                   13      1290",
      "6       ty                   14      3478",
      "7       qp                   15      56",
      "8       vn                   16      Uppercase # $ &",
      "               17  Quit",
      "",
      "",
      "Enter the number of your choice, and then press the space bar.",
      "5",
  };
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(s.row(r), rows[r - 1]) << "row " << r;
  EXPECT_EQ(s.game.state.level, 5);
  EXPECT_EQ(s.beeps(), 0);

  EXPECT_EQ(s.step(Screen::kLevelSetup), Screen::kNameEntry);
  // Level 1 has 8 keys and levels 2 to 5 add two each: 8 + 4 * 2 = 16.
  EXPECT_EQ(s.game.state.level_key_count, 16);
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.game.state.level_maximum, 0);
  EXPECT_EQ(s.row(1), "");
}

struct ChoiceCase {
  std::vector<std::string> keys;  // before the ending space
  double choice;
};

TEST(LevelMenu, ChoiceFromTheFirstTwoKeys) {
  const std::string enter = "\r";
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  const std::string up("\0H", 2);
  // Two keys decide: 1, 2, 3 gives 12, and 1, point, 5 gives 1 because the 5 comes third. Text
  // that is no number gives 0.
  const ChoiceCase cases[] = {
      {{"5"}, 5},        {{"0", "5"}, 5},   {{"1", "7"}, 17}, {{"1", "2", "3"}, 12},
      {{"1", "x"}, 1},   {{}, 0},           {{"0"}, 0},       {{"1", "8"}, 18},
      {{"-", "1"}, -1},  {{".", "5"}, 0.5}, {{"a", "b"}, 0},  {{"1", ".", "5"}, 1},
      {{"5", enter}, 5}, {{up}, 0},         {{"&", "7"}, 7},  {{up, "5"}, 0},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::string> slots = c.keys;
    // After a single key the ending space is the second slot, and it must leave the number as it
    // is.
    slots.push_back(" ");
    EXPECT_DOUBLE_EQ(menu_choice(slots), c.choice) << ::testing::PrintToString(c.keys);
  }
}

TEST(LevelMenu, WrongChoicesBeepAndAskAgainScrollingAsTheyGo) {
  Scenario s;
  // The 18 is typed on row 22, where the first test finds its 5, and two scrolls lift it to row
  // 20.
  s.host.type("18 3 ");
  EXPECT_EQ(s.step(Screen::kLevelMenu), Screen::kLevelSetup);
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.game.state.level, 3);
  // The second prompt reached row 24, so the screen scrolled twice.
  EXPECT_EQ(s.row(20), "18");
  EXPECT_EQ(s.row(21), "YOU MUST ENTER A NUMBER FROM 1 TO 17");
  EXPECT_EQ(s.row(22), "Enter the number of your choice, and then press the space bar.");
  EXPECT_EQ(s.row(23), "3");
}

TEST(LevelMenu, EveryInvalidEntryIsRefused) {
  // Some of these are numbers outside 1 to 17, such as .5 and -1; a blank or ab counts as 0. The 2
  // that follows ends the step, and the single beep shows that each entry was refused once.
  for (const char* entry : {" ", "0 ", "18 ", "-1 ", ".5 ", "ab ", "99 "}) {
    Scenario s;
    s.host.type(entry).type("2 ");
    EXPECT_EQ(s.step(Screen::kLevelMenu), Screen::kLevelSetup) << entry;
    EXPECT_EQ(s.beeps(), 1) << entry;
    EXPECT_EQ(s.game.state.level, 2) << entry;
  }
}

TEST(LevelMenu, SeventeenEndsTheProgramWithoutAskingTheName) {
  Scenario s;
  s.host.type("17 ");
  EXPECT_EQ(s.run(Screen::kLevelMenu), Screen::kQuit);
  EXPECT_EQ(std::count(s.visited.begin(), s.visited.end(), Screen::kNameEntry), 0);
}

TEST(LevelMenu, KeysTypedAheadArePartOfTheEntry) {
  Scenario s;
  s.host.type("7 ");  // all waiting before the menu is drawn
  EXPECT_EQ(s.step(Screen::kLevelMenu), Screen::kLevelSetup);
  EXPECT_EQ(s.game.state.level, 7);
}

TEST(LevelMenu, BackspaceEditsTheEntry) {
  Scenario s;
  // Were the 9 kept, the entry would read 94 and be refused.
  s.host.type("9").press(kBackspace).type("4 ");
  s.step(Screen::kLevelMenu);
  EXPECT_EQ(s.game.state.level, 4);
}

}  // namespace
}  // namespace kc::test
