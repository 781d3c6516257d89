/*
 * Checks the screen that follows a letter round: its text, the practice box, the keys that lead on
 * and the path taken when no error was made. A test fills the game state of the fixture's
 * Scenario, queues keys on the scripted host and then steps into the screen, reading rows, cursor
 * and state afterwards. The keys have to be queued first, because a step that runs out of script
 * throws instead of waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/letter_player.h"

namespace kc::test {
namespace {

class LetterResults : public ::testing::Test {
 protected:
  // Score and maximum differ, so a row that swapped the two would show.
  LetterResults() {
    set_up_level(s.game.state, 5, Skill::kBeginning);
    s.game.state.score = 4;
    s.game.state.level_maximum = 10;
  }
  // The count and the list are separate parts of the state and have to agree: "asa" gives a count
  // of 3 and the entries a, s, a in that order.
  void made_errors(const std::string& expected) {
    s.game.state.error_count = static_cast<float>(expected.size());
    for (char c : expected) s.game.state.error_list.record(c);
  }
  Scenario s;
};

TEST_F(LetterResults, ShowsEveryRow) {
  made_errors("asa");
  // Row 14 is expected empty below, so this text shows whether the screen is cleared first.
  s.console.print_at(14, 3, "left from the round");
  s.host.after_ms(100).press(kEsc);
  EXPECT_EQ(s.step(Screen::kLetterResults), Screen::kLevelMenu);

  // Index 0 stays unused so that an index equals its row number; row 25 is compared on its own.
  std::vector<std::string> expected(25, "");
  expected[2] = std::string(31, ' ') + "LEVEL 5  LETTERS";
  expected[4] = "You scored 4 and the maximum you have obtained on this level is 10 .";
  expected[5] = "You made 3 error(s) Ace.";
  expected[7] = "Your error(s) were the letters a,s,a,";
  expected[11] = "If you would like to practice these letters, do so now.";
  expected[18] = "When you are done, simply press the enter key";
  expected[25 - 1] = "";
  for (int r = 1; r < 25; ++r) EXPECT_EQ(s.row(r), expected[r]) << "row " << r;
  EXPECT_EQ(s.row(25), "F1 for next page, F2 for last page, ESC for Menu.");
}

TEST_F(LetterResults, ScoreZeroAndOneError) {
  s.game.state.score = 0;
  s.game.state.level_maximum = 0;
  s.game.state.player_name = " ";  // a name ended at once with the space bar
  made_errors("k");
  s.host.after_ms(100).press(kEsc);
  s.step(Screen::kLetterResults);
  EXPECT_EQ(s.row(4), "You scored 0 and the maximum you have obtained on this level is 0 .");
  // Two blanks stand before the full stop: one belongs to the text, the other is the name.
  EXPECT_EQ(s.row(5), "You made 1 error(s)  .");
  EXPECT_EQ(s.row(7), "Your error(s) were the letters k,");
}

TEST_F(LetterResults, AFullListWrapsAtTheLastColumnAndEndsOnRowNine) {
  std::string errors;
  for (int i = 0; i < 80; ++i) errors.push_back("asdfjkl;gh"[i % 10]);
  made_errors(errors);
  s.host.after_ms(100).press(kEsc);
  s.step(Screen::kLetterResults);
  // Entry 25 takes the last column of row 7, so its comma opens row 8.
  EXPECT_EQ(s.row(7).size(), 80u);
  // The words before the list take 31 columns and an entry takes two with its comma, so entry n
  // stands in column 30 + 2n, entry 25 in column 80. Its index is 24, and 24 % 10 = 4 picks j.
  EXPECT_EQ(s.cell(7, 80), 'j');
  EXPECT_EQ(s.cells(8, 1, 4), ",k,l");
  EXPECT_EQ(s.row(8).size(), 80u);
  EXPECT_EQ(s.row(9), ",k,l,;,g,h,a,s,d,f,j,k,l,;,g,h,") << "entries 66 to 80";
  EXPECT_EQ(s.row(10), "");
}

TEST_F(LetterResults, APracticeBoxEchoesKeysTypedAfterItOpens) {
  made_errors("a");
  // Typed in the last moments of the round: gone before the box opens.
  s.host.type("xyz");
  s.host.after_ms(300).type("as").press(kBackspace).type("d\tf").press(kF3);
  s.host.after_ms(100).press(kEsc);
  EXPECT_EQ(s.step(Screen::kLetterResults), Screen::kLevelMenu);
  // Backspace does not erase here: it takes column 3 as a character of its own, and d follows in
  // column 4.
  EXPECT_EQ(s.cells(12, 1, 4),
            "as\x08"
            "d");
  EXPECT_EQ(s.cells(12, 5, 4), "    ") << "the tab runs to column 9";
  EXPECT_EQ(s.cells(12, 9, 2), "f\x84");
  EXPECT_EQ(s.console.cursor_row(), 12);
  // F3 put its one code in column 10, which leaves the cursor in column 11.
  EXPECT_EQ(s.console.cursor_column(), 11);
  EXPECT_EQ(s.game.state.error_count, 1) << "practice is not counted";
  EXPECT_EQ(s.beeps(), 0);
}

TEST_F(LetterResults, OpensThePracticeBoxWithTheCursorShown) {
  made_errors("a");
  s.host.after_ms(100).type("q");  // keeps the screen from waiting for ever
  // Once q is echoed the script is empty and the step throws, but the console still holds the open
  // box, with the cursor one column past the q.
  EXPECT_THROW(s.step(Screen::kLetterResults), ScriptExhausted);
  const ScreenModel::Cursor& cursor = s.console.screen().cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 2);
}

struct ResultsKeyCase {
  const char* name;
  PcKey key;
  Screen next;
  bool cursor_visible;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const ResultsKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterResultsKeys : public LetterResults,
                          public ::testing::WithParamInterface<ResultsKeyCase> {};

TEST_P(LetterResultsKeys, LeadOn) {
  made_errors("a");
  // The word drill hands over with F1 and F2 giving other codes; here they are F1 and F2 again.
  s.console.program_function_key(1, "\x84");
  s.console.program_function_key(2, "\x85");
  s.host.after_ms(100).press(GetParam().key);
  EXPECT_EQ(s.step(Screen::kLetterResults), GetParam().next);
  EXPECT_EQ(s.console.screen().cursor().visible, GetParam().cursor_visible);
  EXPECT_EQ(s.game.state.score, 4);
  EXPECT_EQ(s.game.state.error_count, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, LetterResultsKeys,
                         ::testing::Values(ResultsKeyCase{"Enter", kEnter, Screen::kWordPartStart,
                                                          false},
                                           ResultsKeyCase{"F1", kF1, Screen::kWordPartStart, false},
                                           ResultsKeyCase{"F2", kF2, Screen::kLetterRound, true},
                                           ResultsKeyCase{"Esc", kEsc, Screen::kLevelMenu, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LetterResults, WithoutErrorsEndsOnTheNoErrorPage) {
  // Starts from the other kind, so the check below proves that the screen sets it.
  s.game.state.last_round = RoundKind::kWords;
  s.host.after_ms(100).type("q");
  EXPECT_EQ(s.step(Screen::kLetterResults), Screen::kNoErrorPage);
  EXPECT_EQ(s.game.state.last_round, RoundKind::kLetters);
  EXPECT_EQ(s.row(4), "You scored 4 and the maximum you have obtained on this level is 10 .");
  for (int r = 5; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.console.cursor_row(), 5);
  EXPECT_EQ(s.host.keys_left(), 1u) << "no key was read";
}

TEST_F(LetterResults, F2PlaysAFreshRound) {
  made_errors("asa");
  s.host.set_time_of_day(10 * 3600 + 7);
  s.host.after_ms(200).press(kF2);
  // The delay counts from the F2 before it, so F1 ends the new round about two seconds in, with no
  // hit and no error.
  s.host.after_ms(2000).press(kF1);
  EXPECT_EQ(s.run(Screen::kLetterResults), Screen::kNoErrorPage);
  EXPECT_EQ(s.visited, (std::vector<Screen>{Screen::kLetterResults, Screen::kLetterRound,
                                            Screen::kLetterResults, Screen::kNoErrorPage}));
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.game.state.error_count, 0);
  EXPECT_EQ(s.game.state.error_list.entries(), "");
  // The new score of 0 does not exceed the old maximum, which therefore stays.
  EXPECT_EQ(s.game.state.level_maximum, 10);
  EXPECT_EQ(s.row(6), "  Congratulations, you made no errors, Ace.");
}

}  // namespace
}  // namespace kc::test
