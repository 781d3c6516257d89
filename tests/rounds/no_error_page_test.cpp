/*
 * Steps through the page that congratulates a player on an error-free round, and checks where it
 * prints and which screen follows. Keys are queued on the scripted host, then a step runs one
 * screen and returns the next. The first test goes from the letter results to the page on one
 * console, so the page must fit below the rows already there; the second sets the kind of the last
 * round by hand and tries the keys for each kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "rounds/letter_player.h"

namespace kc::test {
namespace {

TEST(NoErrorPage, PrintsBelowTheLetterResults) {
  Scenario s;
  set_up_level(s.game.state, 3, Skill::kIntermediate);
  s.game.state.score = 6;
  s.game.state.level_maximum = 6;
  // Shown beforehand so that the check for a hidden cursor at the end cannot pass merely because
  // nothing had turned it on.
  s.console.show_cursor();
  EXPECT_EQ(s.step(Screen::kLetterResults), Screen::kNoErrorPage);
  s.host.after_ms(100).press(kEnter);
  EXPECT_EQ(s.step(Screen::kNoErrorPage), Screen::kWordPartStart);
  EXPECT_EQ(s.row(2), std::string(31, ' ') + "LEVEL 3  LETTERS");
  EXPECT_EQ(s.row(4), "You scored 6 and the maximum you have obtained on this level is 6 .");
  EXPECT_EQ(s.row(5), "");
  EXPECT_EQ(s.row(6), "  Congratulations, you made no errors, Ace.");
  EXPECT_EQ(s.row(7), "");
  EXPECT_EQ(s.row(8), "  Press the enter key to proceed.");
  for (int r = 9; r <= 24; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.row(25), "F1 to next, F2 to last, ESC to Menu.");
  EXPECT_FALSE(s.console.screen().cursor().visible);
}

struct PageKeyCase {
  const char* name;
  RoundKind origin;
  PcKey key;
  Screen next;
  float score_after;  // the score is 30 and the base score 20 before the key
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const PageKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class NoErrorPageKeys : public ::testing::TestWithParam<PageKeyCase> {};

TEST_P(NoErrorPageKeys, LeadOnByOrigin) {
  const PageKeyCase& t = GetParam();
  Scenario s;
  set_up_level(s.game.state, 2, Skill::kBeginning);
  s.game.state.score = 30;
  s.game.state.base_score = 20;
  s.game.state.last_round = t.origin;
  s.console.locate(10, 1);  // below what the results screen drew
  // A key still waiting from before is read; keys that are not ours are ignored silently.
  s.host.type("x").press(kF3).press(kCursorUp).press(kBackspace).after_ms(500).press(t.key);
  EXPECT_EQ(s.step(Screen::kNoErrorPage), t.next);
  // A key that acted too early would leave the later ones in the queue.
  EXPECT_EQ(s.host.keys_left(), 0u);
  // Only F2 after a word round expects 20, as that round starts again from the base score; F2
  // after a letter round keeps the 30.
  EXPECT_EQ(s.game.state.score, t.score_after);
  EXPECT_EQ(s.beeps(), 0);
  // The page begins with an empty line at the cursor's row, so from row 10 the congratulation
  // lands on 11 and the prompt on 13.
  EXPECT_EQ(s.row(10), "");
  EXPECT_EQ(s.row(11), "  Congratulations, you made no errors, Ace.");
  EXPECT_EQ(s.row(12), "");
  EXPECT_EQ(s.row(13), "  Press the enter key to proceed.");
  EXPECT_EQ(s.row(14), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NoErrorPageKeys,
    ::testing::Values(
        PageKeyCase{"LettersEnter", RoundKind::kLetters, kEnter, Screen::kWordPartStart, 30},
        PageKeyCase{"LettersF1", RoundKind::kLetters, kF1, Screen::kWordPartStart, 30},
        PageKeyCase{"LettersF2", RoundKind::kLetters, kF2, Screen::kLetterRound, 30},
        PageKeyCase{"LettersEsc", RoundKind::kLetters, kEsc, Screen::kLevelMenu, 30},
        PageKeyCase{"WordsEnter", RoundKind::kWords, kEnter, Screen::kPlayAgain, 30},
        PageKeyCase{"WordsF1", RoundKind::kWords, kF1, Screen::kPlayAgain, 30},
        PageKeyCase{"WordsF2", RoundKind::kWords, kF2, Screen::kWordRound, 20},
        PageKeyCase{"WordsEsc", RoundKind::kWords, kEsc, Screen::kLevelMenu, 30}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kc::test
