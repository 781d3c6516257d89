/*
 * Plays the two yes/no questions that follow a level and checks where each answer leads and what
 * it does to the game state. Each test sets the state, queues its keys and then steps the screen,
 * so the keys must be in place before the step. The table of cases covers the first question
 * alone, and the Advancement fixture answers it with y and goes on to the second on the same
 * screen. The last test runs from the first question through the top-ten table to the level menu
 * and reads the score file back.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "records/records.h"
#include "support/scenario.h"
#include "table/score_dir.h"

namespace kc::test {
namespace {

// A start state, one key and the outcome. The level, the maximum and the key count have no
// expected value here because the test wants them unchanged after every case.
struct PlayAgainCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
  const char* what;
  float level;
  float score;
  float level_maximum;
  std::string key;
  Screen next;
  float score_after;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const PlayAgainCase& c, std::ostream* os) {
  *os << c.what;
}

class PlayAgain : public testing::TestWithParam<PlayAgainCase> {};

TEST_P(PlayAgain, AnswersLeadOnAndSetTheScore) {
  const PlayAgainCase& c = GetParam();
  Scenario s;
  s.game.state.level = c.level;
  s.game.state.score = c.score;
  s.game.state.level_maximum = c.level_maximum;
  // An arbitrary marker, checked again after the step to show that this question leaves the count
  // alone.
  s.game.state.level_key_count = 17;
  s.host.type(c.key);
  EXPECT_EQ(s.step(Screen::kPlayAgain), c.next);
  EXPECT_EQ(s.game.state.score, c.score_after);
  EXPECT_EQ(s.game.state.level, c.level);
  EXPECT_EQ(s.game.state.level_maximum, c.level_maximum);
  EXPECT_EQ(s.game.state.level_key_count, 17);
  EXPECT_EQ(s.row(1), "");
  EXPECT_EQ(s.row(2), "");
  EXPECT_EQ(s.row(3), "Would you like to play again (Y/N)?");
  EXPECT_EQ(s.beeps(), 0);
}

// The cases pin the rule from both sides: with y on level 3, a score of 200 leads to the
// advancement question, while 199 replays the level with the score set to 0. A score of 150 with a
// maximum of 250 also replays, so the score decides. On level 16 a score of 900 stays on the level
// and is kept, but 20 is set to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayAgain,
    testing::Values(
        PlayAgainCase{"NoGoesToTheTable", 3, 250, 250, "n", Screen::kTopTen, 250},
        PlayAgainCase{"CapitalNo", 3, 120, 130, "N", Screen::kTopTen, 120},
        PlayAgainCase{"ThresholdReached", 3, 200, 200, "y", Screen::kAdvancement, 200},
        PlayAgainCase{"JustBelowTheThreshold", 3, 199, 199, "Y", Screen::kLevelStart, 0},
        PlayAgainCase{"LastPlayCountsNotTheMaximum", 3, 150, 250, "y", Screen::kLevelStart, 0},
        PlayAgainCase{"LastLevelIsNeverLeft", 16, 900, 900, "y", Screen::kLevelStart, 900},
        PlayAgainCase{"LastLevelBelowTheThreshold", 16, 20, 900, "Y", Screen::kLevelStart, 0}),
    [](const testing::TestParamInfo<PlayAgainCase>& param_info) {
      return std::string(param_info.param.what);
    });

TEST(PlayAgainQuestion, WrongKeysBeepAndTheQuestionPilesUpBelow) {
  Scenario s;
  s.game.state.score = 40;
  // Row 10 is expected to be blank below, so this text would show up if the page did not clear the
  // screen first.
  s.console.print_at(10, 1, "left from the results");
  s.host.type(" ").press(kEnter).press(kF1).press(PcKey::extended(scan::kUp));
  s.host.type("n");
  EXPECT_EQ(s.step(Screen::kPlayAgain), Screen::kTopTen);
  EXPECT_EQ(s.beeps(), 4);
  const std::string question = "Would you like to play again (Y/N)?";
  // Four wrong keys give four groups of four rows, and the last question adds three: 19 rows in
  // all, with rows 20 to 24 blank.
  const std::string wrong = "Please answer y or n.";
  // The screen was cleared once, then each wrong key adds its message and the question again.
  const std::vector<std::string> expected = {"", "", question, wrong, "", "", question, wrong,
                                             "", "", question, wrong, "", "", question, wrong,
                                             "", "", question};
  for (int r = 1; r <= 24; ++r) {
    const std::size_t i = static_cast<std::size_t>(r - 1);
    EXPECT_EQ(s.row(r), i < expected.size() ? expected[i] : "") << "row " << r;
  }
}

TEST(PlayAgainQuestion, KeysTypedAheadAnswerIt) {
  Scenario s;
  s.host.type("n");
  s.console.print("typed while the results were shown");
  EXPECT_EQ(s.step(Screen::kPlayAgain), Screen::kTopTen);
  // The clock has not moved, so the queued key was taken without any waiting.
  EXPECT_EQ(s.host.clock_us(), 0);
}

// The advancement question as it follows the play-again question on the same screen.
class Advancement : public testing::Test {
 protected:
  void SetUp() override {
    s.game.state.level = 3;
    s.game.state.score = 250;
    // Differs from the score, so the 250 in the expected text can't have come from the maximum.
    s.game.state.level_maximum = 260;
    s.game.state.level_key_count = static_cast<float>(content::key_threshold(3));
  }
  // Answers the play-again question with y, then the advancement question with the keys.
  Screen answer(std::string keys) {
    // All keys are queued at once; the first step must take just the y and leave the rest for the
    // second.
    s.host.type("y" + keys);
    // An ASSERT macro can't be used in a function that returns a value, so this records the
    // failure and carries on.
    if (s.step(Screen::kPlayAgain) != Screen::kAdvancement) ADD_FAILURE() << "no advancement";
    return s.step(Screen::kAdvancement);
  }
  Scenario s;
};

// Both lines carry the fixture's numbers, score 250 and level 3 + 1, and must change along with
// SetUp.
const char* const kSinceLine = "  Since your score was 250 I think you can successfully";
const char* const kGoOnLine = "go on to level 4 .  Would you like to go on to level 4";

TEST_F(Advancement, ReadsRowByRowBelowThePlayAgainQuestion) {
  EXPECT_EQ(answer("Y"), Screen::kLevelStart);
  EXPECT_EQ(s.row(3), "Would you like to play again (Y/N)?");
  EXPECT_EQ(s.row(4), "");
  EXPECT_EQ(s.row(5), kSinceLine);
  EXPECT_EQ(s.row(6), kGoOnLine);
  EXPECT_EQ(s.row(7), "(Y/N)?");
  EXPECT_EQ(s.row(8), "");
}

TEST_F(Advancement, AcceptingStartsTheNextLevelAfresh) {
  EXPECT_EQ(answer("y"), Screen::kLevelStart);
  EXPECT_EQ(s.game.state.level, 4);
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.game.state.level_maximum, 0);
  EXPECT_EQ(s.game.state.level_key_count, content::key_threshold(4));
}

// Unlike accepting, which sets the maximum to 0, declining clears the score alone.
TEST_F(Advancement, DecliningStaysAndKeepsTheMaximum) {
  EXPECT_EQ(answer("n"), Screen::kLevelStart);
  EXPECT_EQ(s.game.state.level, 3);
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.game.state.level_maximum, 260);
  EXPECT_EQ(s.game.state.level_key_count, content::key_threshold(3));
}

TEST_F(Advancement, WrongKeysBeepAndAskAgainWithTheSameScore) {
  // The space bar, x and F2 (code 131), then N.
  EXPECT_EQ(answer(" x\x83N"), Screen::kLevelStart);
  EXPECT_EQ(s.beeps(), 3);
  EXPECT_EQ(s.game.state.level, 3);
  const std::vector<std::string> block = {"", kSinceLine, kGoOnLine, "(Y/N)?"};
  const std::vector<std::string> wrong = {"", "  Please enter Y or N.", "  ********************"};
  std::vector<std::string> expected = {"", "", "Would you like to play again (Y/N)?"};
  // Three rounds of 4 + 3 lines, after the 3 opening lines and before the final block of 4, make
  // 28.
  for (int i = 0; i < 3; ++i) {
    expected.insert(expected.end(), block.begin(), block.end());
    expected.insert(expected.end(), wrong.begin(), wrong.end());
  }
  expected.insert(expected.end(), block.begin(), block.end());
  // 28 lines were printed, each with its line end: the first five scrolled off the top and
  // the last line end left row 24 empty.
  ASSERT_EQ(expected.size(), 28u);
  // Row 1 shows expected[5], the go-on line of the first block, and row 23 shows expected[27], the
  // last (Y/N)?.
  for (int r = 1; r <= 23; ++r) {
    EXPECT_EQ(s.row(r), expected[static_cast<std::size_t>(r - 1 + 5)]) << "row " << r;
  }
  EXPECT_EQ(s.row(24), "");
}

TEST(RecordsFlow, DecliningLeadsThroughTheTableToTheMenu) {
  ScoreDir dir;
  dir.write(empty_table_bytes());
  Scenario s;
  s.game.score_file = dir.table();
  s.game.state = GameState{};
  s.game.state.player_name = "Ace";
  s.game.state.level = 5;
  s.game.state.score = 124;
  s.game.state.typed_character_count = 30;
  // The n declines, and the space, due 10 ms later, leaves the table.
  s.host.type("n").after_ms(10).type(" ");
  EXPECT_EQ(s.run(Screen::kPlayAgain), Screen::kLevelMenu);
  EXPECT_EQ(s.visited,
            (std::vector<Screen>{Screen::kPlayAgain, Screen::kTopTen, Screen::kLevelMenu}));
  // The row holds name, level, score and typed characters; the empty row after it shows the result
  // was entered once.
  EXPECT_TRUE(dir.read().starts_with("\"Ace\",5,124,30\r\n\"\",0,0,0\r\n"));
}

}  // namespace
}  // namespace kc::test
