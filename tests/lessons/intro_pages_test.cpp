/*
 * Plays the finger-placement page and the letter introduction page against a scripted keyboard,
 * then compares the rows, the cursor and the screen that follows. A test sets level and skill in a
 * fresh Scenario, queues keys on its host and calls step, which runs one screen and returns the
 * next. A page that waits for a key the script does not hold throws ScriptExhausted, so here that
 * exception marks a page that is drawn and waiting, and its rows can be read afterwards. Rows and
 * columns count from 1.
 */
#include <gtest/gtest.h>

#include "content/content.h"
#include "lessons/lesson_setup.h"

namespace kc::test {
namespace {

// The two kinds of page word row 25 differently, "to next page" against "for next page", so one
// text cannot serve both.
constexpr const char* kDrillPager = "F1 to next page, F2 to last page, ESC to Menu.";
constexpr const char* kIntroPager = "F1 for next page, F2 for last page, ESC for Menu.";

TEST(FingerPlacementPage, ShowsTheHandsTheTipAndTheFirstDrillUnderIt) {
  Scenario s;
  set_up_level(s.game.state, 5, Skill::kBeginning);
  // The script is still empty, so this also proves that the page hands over without a key. It
  // leaves the cursor hidden; drill page 1 shows it when its typing check starts to wait.
  EXPECT_EQ(s.step(Screen::kFingerPlacement), Screen::kDrillPage1);
  EXPECT_FALSE(s.console.screen().cursor().visible);
  EXPECT_THROW(s.step(Screen::kDrillPage1), ScriptExhausted);

  EXPECT_EQ(s.row(1), "");
  EXPECT_EQ(s.row(2), header_row("LEVEL 5   LETTERS"));
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.row(4), "  Place the fingers of your left hand on the letters");
  EXPECT_EQ(s.row(5), "`asdf'  and the fingers of your right hand on the letters `jkl;'.");
  EXPECT_EQ(s.row(6), "");
  EXPECT_EQ(s.row(7), "  Always type r with your f-finger and u with your j-finger.");
  EXPECT_EQ(s.row(8), "");
  EXPECT_EQ(s.row(9), "  Now type the following:");
  EXPECT_EQ(s.row(10), "");
  EXPECT_EQ(s.row(11), content::drill_line(5, 1));
  // The range takes in row 12, where typed keys are echoed, and row 14, where the error message
  // goes; both stay blank until a key is struck.
  for (int r = 12; r <= 24; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.row(25), kDrillPager);
  // The typing check waits with its cursor at the start of the echo row.
  const auto& cursor = s.console.screen().cursor();
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_TRUE(cursor.visible);
}

// Rows 7 and 8 are where a tip's two lines would stand, so without a tip both must be blank while
// the text above them is unchanged.
TEST(FingerPlacementPage, LevelOneHasNoTip) {
  Scenario s;
  set_up_level(s.game.state, 1, Skill::kBeginning);
  s.step(Screen::kFingerPlacement);
  EXPECT_EQ(s.row(5), "`asdf'  and the fingers of your right hand on the letters `jkl;'.");
  EXPECT_EQ(s.row(6), "");
  EXPECT_EQ(s.row(7), "");
  EXPECT_EQ(s.row(8), "");
}

TEST(FingerPlacementPage, TwoLineTipsContinueAtTheLeftEdge) {
  for (int level : {11, 13, 14, 16}) {
    SCOPED_TRACE(level);
    Scenario s;
    set_up_level(s.game.state, level, Skill::kBeginning);
    s.step(Screen::kFingerPlacement);
    // The wording comes from the content tables, so the checks below concern placement: two blanks
    // before the first line, none before the second.
    const content::FingerTip tip = content::finger_tip(level);
    EXPECT_EQ(s.row(7), "  " + std::string(tip.first_line));
    EXPECT_EQ(s.row(8), tip.second_line);
  }
}

// Two blanks and 77 characters make 79 columns, so the closing word "your" fills columns 76 to 79
// and column 80 stays free.
TEST(FingerPlacementPage, LevelSixteensLongTipEndsInColumn79) {
  Scenario s;
  set_up_level(s.game.state, 16, Skill::kBeginning);
  s.step(Screen::kFingerPlacement);
  EXPECT_EQ(s.cells(7, 1, 3), "  A");
  EXPECT_EQ(content::finger_tip(16).first_line.size(), 77u);
  EXPECT_EQ(s.cells(7, 76, 4), "your");
  EXPECT_EQ(s.cell(7, 80), ' ');
  EXPECT_EQ(s.row(8), ";-finger on shift and your f-finger on $, & with your a- and j-fingers.");
}

// The header starts in column 24 whatever the level, so only its end moves: "LEVEL 9   LETTERS"
// has 17 characters and ends in column 40, "LEVEL 10   LETTERS" has 18 and ends in column 41.
TEST(LevelHeader, TwoDigitLevelsEndOneColumnFurtherRight) {
  struct Case {
    int level;
    const char* header;
  };
  for (const Case& c : {Case{1, "LEVEL 1   LETTERS"}, Case{9, "LEVEL 9   LETTERS"},
                        Case{10, "LEVEL 10   LETTERS"}, Case{16, "LEVEL 16   LETTERS"}}) {
    SCOPED_TRACE(c.level);
    for (Screen page : {Screen::kFingerPlacement, Screen::kDrillPage2, Screen::kDrillPage4,
                        Screen::kLetterIntro}) {
      SCOPED_TRACE(screen_name(page));
      Scenario s;
      set_up_level(s.game.state, c.level, Skill::kBeginning);
      // The finger-placement page returns by itself, while the others run out of script at their
      // first wait. Either way the header has been drawn by then, so the exception is swallowed
      // and row 2 is compared.
      try {
        s.step(page);
      } catch (const ScriptExhausted&) {
      }
      EXPECT_EQ(s.row(2), header_row(c.header));
    }
  }
}

TEST(LetterIntroPage, ShowsItsTextAndABlockCursorBetweenTheMarks) {
  Scenario s;
  set_up_level(s.game.state, 12, Skill::kBeginning);
  s.console.show_cursor();
  EXPECT_THROW(s.step(Screen::kLetterIntro), ScriptExhausted);

  const char* rows[25] = {
      "",
      "                       LEVEL 12   LETTERS",
      "",
      "",
      "  On the next screen near the bottom, a letter will appear between",
      "",
      "                      =====   =====",
      "",
      "  Type the letter which appears there.",
      "",
      "  You will have limited time, represented by a letter descending from the top",
      "of the screen.  When the time is up, you will hear a beep.",
      "",
      "  If you type the wrong letter, you will hear a beep.",
      "",
      "  Place the fingers of your left hand on asdf, and the fingers of your right",
      "hand on jkl;",
      "",
      "  Press `f' to begin.",
      "",
      "",
      "",
      "",
      "",
      kIntroPager,
  };
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), rows[r - 1]) << "row " << r;
  const auto& cursor = s.console.screen().cursor();
  EXPECT_EQ(cursor.row, 7);
  EXPECT_EQ(cursor.column, 29);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.first_line, 0);
  EXPECT_EQ(cursor.last_line, 7);
}

TEST(LetterIntroPage, EveryWayOutHidesTheCursorAndMakesItThin) {
  struct Case {
    Skill skill;
    PcKey key;
    Screen next;
  };
  // F2 depends on the skill: an advanced player has no drill pages to go back to, so it leads to
  // the menu instead of drill page 4.
  const Case cases[] = {
      {Skill::kBeginning, PcKey::character('f'), Screen::kLetterRound},
      {Skill::kBeginning, kF1, Screen::kLetterRound},
      {Skill::kBeginning, kF2, Screen::kDrillPage4},
      {Skill::kIntermediate, kF2, Screen::kDrillPage4},
      {Skill::kAdvanced, kF2, Screen::kLevelMenu},
      {Skill::kAdvanced, kEsc, Screen::kLevelMenu},
      {Skill::kAdvanced, PcKey::character('f'), Screen::kLetterRound},
      {Skill::kIntermediate, kEsc, Screen::kLevelMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(skill_name(c.skill)) + " key " + c.key.text());
    Scenario s;
    set_up_level(s.game.state, 3, c.skill);
    s.host.press(c.key);
    EXPECT_EQ(s.step(Screen::kLetterIntro), c.next);
    const auto& cursor = s.console.screen().cursor();
    EXPECT_FALSE(cursor.visible);
    // First and last scan line are both 7, a single thin line. The shape has to be reset as well
    // as hidden, or the block would return the next time the cursor is shown.
    EXPECT_EQ(cursor.first_line, 7);
    EXPECT_EQ(cursor.last_line, 7);
  }
}

TEST(LetterIntroPage, OnlyLowerCaseFAndF1StartTheRound) {
  Scenario s;
  set_up_level(s.game.state, 3, Skill::kBeginning);
  s.host.type("F").press(kEnter).type(" x").press(kF3).press(kCursorUp).press(kBackspace);
  // The page throws only after it has read and ignored the whole script, so no key in it ended the
  // page.
  EXPECT_THROW(s.step(Screen::kLetterIntro), ScriptExhausted);
  EXPECT_EQ(s.host.keys_left(), 0u);
  EXPECT_EQ(s.beeps(), 0);
  // Ignored keys leave the page as it was, the cursor still waiting between the marks.
  EXPECT_EQ(s.row(7), "                      =====   =====");
  EXPECT_EQ(s.console.screen().cursor().row, 7);
  EXPECT_EQ(s.console.screen().cursor().column, 29);

  // The script can be extended after it has run out; the page is then entered again from its
  // start.
  s.host.type("f");
  EXPECT_EQ(s.step(Screen::kLetterIntro), Screen::kLetterRound);
}

TEST(LetterIntroPage, AKeyTypedAfterTheLastDrillActsAtOnce) {
  Scenario s;
  set_up_level(s.game.state, 2, Skill::kBeginning);
  // The f follows the drill line in the same burst of typing, before the page is drawn.
  s.host.type(content::drill_line(2, 4)).type("f");
  EXPECT_EQ(s.step(Screen::kDrillPage4), Screen::kLetterIntro);
  // The count covers keys the script has yet to send, not keys a page has yet to read: the f has
  // left the script but still waits for the introduction page.
  EXPECT_EQ(s.host.keys_left(), 0u);
  EXPECT_EQ(s.step(Screen::kLetterIntro), Screen::kLetterRound);
}

TEST(LetterIntroPage, AnF2TypedAheadGoesBackAtOnce) {
  Scenario s;
  set_up_level(s.game.state, 2, Skill::kIntermediate);
  s.host.type(content::drill_line(2, 4)).press(kF2);
  EXPECT_EQ(s.step(Screen::kDrillPage4), Screen::kLetterIntro);
  EXPECT_EQ(s.step(Screen::kLetterIntro), Screen::kDrillPage4);
}

}  // namespace
}  // namespace kc::test
