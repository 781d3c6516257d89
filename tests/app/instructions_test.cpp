/*
 * Plays scripted keys to the instruction screen and checks the rows, the cursor and the way out.
 * Each test queues keys with pauses on a Scenario's host, then calls step. While a page still
 * waits after the last key, step throws ScriptExhausted, so the tests expect that exception and
 * then read the page left on the console. Only the space that ends the last page lets step return,
 * with the next screen as its result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace kc::test {
namespace {

const std::string kPrompt = "PRESS THE SPACE BAR TO CONTINUE";

struct PageCase {
  int page;
  std::vector<std::string> rows;  // rows 1 to 25 as shown, trailing blanks cut
  int cursor_row;                 // where the prompt leaves the cursor
  int cursor_column;
};

// Rows 1 to 3 of every page, then the page's own rows from row 4.
std::vector<std::string> page_rows(std::vector<std::string> from_row_4) {
  // The title and its underline both start at column 35, after 34 blanks.
  std::vector<std::string> rows = {"", std::string(34, ' ') + "INSTRUCTIONS",
                                   std::string(34, ' ') + "============"};
  rows.insert(rows.end(), from_row_4.begin(), from_row_4.end());
  // Fills up to the 25 rows that the test's loop indexes: page 4 has 3 + 9 = 12 rows and gets 13
  // empty ones. Rows past 25 would be cut off, so a page may pass in 22 at most.
  rows.resize(25);
  return rows;
}

// The expected pages, built on the first call and kept for later ones. Pages 1 and 2 leave the
// cursor at column 1 below the prompt: it stands on rows 20 and 23, the cursor on 21 and 24. Pages
// 3 and 4 leave it on the prompt's own row, at column 32, just after its 31 characters.
const std::vector<PageCase>& page_cases() {
  static const std::vector<PageCase> cases = {
      {1,
       page_rows({
           "  Using KEYCASCADE you may learn to type.  As you play a game",
           "you learn new letters and your typing speed improves.",
           "",
           "16 Levels",
           "=========",
           "",
           "  KEYCASCADE has 16 levels.  The first level consists of the",
           "`home' keys:  asdf  jkl;.  On these 8 keys your fingers rest.",
           "Your fingers move from the home keys to all the other keys.",
           "",
           "  Levels 2 through 9 add two letters each.  Level 10 adds c and comma",
           "while level 11 adds  x,period,z,and backslash. Level 12 adds only",
           "the question mark.  Levels 13 to 15 add the 10 numbers 1234567890.",
           "Level 16 adds the uppercase letters and the symbols @ # $.",
           "",
           "",
           kPrompt,
       }),
       21, 1},
      {2,
       page_rows({
           "Keycascade",
           "==========",
           "",
           "  Each level has two sections.  In the first section single letters",
           "fall down the screen.  Your challenge is to type the letter before",
           "it touches bottom.  The computer beeps at you if you make an error;",
           "if you have time, retype the correct letter.",
           "",
           "Wordrain",
           "========",
           "",
           "  The second section of each level has words falling down the screen",
           "and your challenge is to type the word AND PRESS THE SPACE BAR",
           "before the word reaches the bottom.  If you mistype a letter,",
           "retype the correct letter.",
           "",
           "  Whenever a new word appears, simply type the new word and press the space",
           "bar.  Look at the screen and not at your fingers or the keyboard!",
           "",
           kPrompt,
       }),
       24, 1},
      {3,
       page_rows({
           "",
           "Function Keys",
           "=============",
           "",
           "  At the bottom of most pages you will see the message",
           "",
           "             F1 for next page, F2 for last page, ESC for Menu",
           "",
           "  The function key F1 is on the upper left on PC keyboards.  On the",
           "PCjr, hold down the Fn key in the upper right, and press the number 1",
           "key to obtain F1.  Throughout most of KEYCASCADE,  F1 takes you to the next",
           "page.",
           "",
           "  Beginning typists will benefit by repeating each of the opening exercises",
           "three times.  To do so, let the program take you to a new page, and then",
           "press F2 to return to the preceeding page.",
           "",
           "  The ESC key is on the upper left of your keyboard.  During the program",
           "simply press the ESC key when you wish to return to the menu.",
           "",
           kPrompt,
       }),
       24, 32},
      {4,
       page_rows({
           "",
           "  Some of the words you will see are rarely used.  They are put in",
           "the game to give you practice typing.",
           "",
           "  Watch punctuation.  Be careful to type periods, semicolons and commas",
           "exactly as they appear in the falling word.",
           "",
           "",
           kPrompt,
       }),
       12, 32},
  };
  return cases;
}

// Turns `pages` pages, each with a space of its own a little later.
void turn_pages(Scenario& s, int pages) {
  // The pause lets the next page finish drawing. Spaces queued without it would arrive during the
  // drawing and be discarded, and the count of pages turned would fall short.
  for (int i = 0; i < pages; ++i) s.host.after_ms(100).type(" ");
}

// Each case starts a new scenario at page 1 and turns forward, so page 3 takes two spaces, and the
// script then runs out with page 3 on the screen.
TEST(Instructions, EachPageShowsItsRowsAndItsPrompt) {
  for (const PageCase& c : page_cases()) {
    Scenario s;
    // Turned on beforehand, so that the check for a hidden cursor below shows that the screen hid
    // it.
    s.console.show_cursor();
    turn_pages(s, c.page - 1);
    EXPECT_THROW(s.step(Screen::kInstructions), ScriptExhausted);
    // Whole rows: the 75-character lines of pages 2 and 3 stay on their row, unwrapped.
    for (int r = 1; r <= 25; ++r) {
      // Console rows count from 1 and the vector from 0.
      EXPECT_EQ(s.row(r), c.rows[r - 1]) << "page " << c.page << ", row " << r;
    }
    EXPECT_EQ(s.console.cursor_row(), c.cursor_row) << "page " << c.page;
    EXPECT_EQ(s.console.cursor_column(), c.cursor_column) << "page " << c.page;
    EXPECT_FALSE(s.console.screen().cursor().visible) << "page " << c.page;
  }
}

// Row 20 of page 2 holds the line that ends in "press the space", 75 characters long. Had it
// wrapped, its tail would stand at the start of row 21 in place of "bar.".
TEST(Instructions, TheLongestLinesFillTheirRowWithoutWrapping) {
  Scenario s;
  turn_pages(s, 1);
  EXPECT_THROW(s.step(Screen::kInstructions), ScriptExhausted);
  EXPECT_EQ(s.row(20).size(), 75u);
  EXPECT_EQ(s.cells(21, 1, 4), "bar.");
}

// Offers page 1 control, function and cursor keys, letters and a byte above 127. None may turn the
// page or beep, not even i and I, which open the instructions from the title prompt.
TEST(Instructions, TheSpaceBarAloneTurnsAPage) {
  Scenario s;
  s.host.after_ms(100).press(kEsc).press(kF1).press(kF2).press(kF3).press(kEnter);
  s.host.press(kCursorUp).press(kBackspace).type("xiI\x85");
  EXPECT_THROW(s.step(Screen::kInstructions), ScriptExhausted);
  EXPECT_EQ(s.row(4), "  Using KEYCASCADE you may learn to type.  As you play a game");
  EXPECT_EQ(s.beeps(), 0);

  // The exception ended the first step, so the screen is entered again here. The pause keeps the
  // space from being discarded as typed ahead, and it leads to page 2.
  s.host.after_ms(100).type(" ");
  EXPECT_THROW(s.step(Screen::kInstructions), ScriptExhausted);
  EXPECT_EQ(s.row(4), "Keycascade");
}

TEST(Instructions, KeysStruckWhileAPageIsDrawnAreDiscarded) {
  // A space typed before the first page is up, and the second of two spaces struck together
  // (it arrives while the next page is drawn): neither turns a page.
  Scenario s;
  // One space waits from the start and two come together 100 ms later. Of the three only the
  // second counts, which leaves page 2 up.
  s.host.type(" ").after_ms(100).type("  ");
  EXPECT_THROW(s.step(Screen::kInstructions), ScriptExhausted);
  EXPECT_EQ(s.row(4), "Keycascade");
  // The discarded spaces were taken from the queue, not left for a later page.
  EXPECT_EQ(s.host.keys_left(), 0u);
}

// Four pages take four spaces, and the fourth makes step return instead of throw. The second half
// takes the same way from the title prompt, where i opens the instructions.
TEST(Instructions, TheLastPageLeadsToTheLevelMenu) {
  Scenario s;
  turn_pages(s, 4);
  EXPECT_EQ(s.step(Screen::kInstructions), Screen::kLevelMenu);

  Scenario through_title;
  through_title.host.after_ms(100).type("i");
  turn_pages(through_title, 4);
  // Moves from screen to screen by itself and ends in the level menu, where no keys are left to
  // choose a level.
  EXPECT_EQ(through_title.run(Screen::kTitlePrompt), Screen::kLevelMenu);
  EXPECT_EQ(through_title.visited,
            (std::vector<Screen>{Screen::kTitlePrompt, Screen::kInstructions, Screen::kLevelMenu}));
  EXPECT_EQ(through_title.row(1), "                         KEYCASCADE");
}

}  // namespace
}  // namespace kc::test
