#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/rounds.h"
#include "rounds/word_typist.h"

namespace kc::test {
namespace {

const char* const kPager = "F1 for next page, F2 for last page, ESC for Menu.";

TEST(WordsPerMinute, IsTheTypedCountTimesPoint444RoundedHalfUp) {
  struct Case {
    float typed;
    int wpm;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{10, 4}, Case{124, 55}, Case{125, 56},
        Case{126, 56}, Case{375, 167}, Case{625, 278}, Case{2375, 1055}}) {
    EXPECT_EQ(words_per_minute(c.typed), c.wpm) << c.typed << " characters";
  }
}

// A level 3 result with the errors a, s, a for Ace.
class WordResults : public ::testing::Test {
 protected:
  void SetUp() override {
    set_up_level(st, 3, Skill::kBeginning);
    st.score = 120;
    st.level_maximum = 240;
    st.base_score = 70;
    st.typed_character_count = 125;
    st.error_count = 3;
    for (char c : std::string("asa")) st.error_list.record(c);
  }

  Scenario s;
  GameState& st = s.game.state;
};

TEST_F(WordResults, ShowsScoreSpeedAndErrorsAroundThePracticeBox) {
  s.host.press(kEnter);
  EXPECT_THROW(s.step(Screen::kWordResults), ScriptExhausted)
      << "the Enter waiting from the round is discarded";

  const std::vector<std::string> rows = {
      "",
      "                               LEVEL 3  WORDS",
      "",
      "  You scored 120 and the maximum you have obtained on this level is 240 .",
      "",
      "  You typed at 56  words per minute.",
      "",
      "  You made 3 error(s) Ace. Your errors were the letters a, s, a,",
      "",
      "",
      "  If you would like to practice these letters, do so now.",
  };
  for (int r = 1; r <= 24; ++r) {
    const std::string expected = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
    EXPECT_EQ(s.row(r), r == 18 ? "  When you are done, simply press the enter key." : expected)
        << "row " << r;
  }
  EXPECT_EQ(s.cells(8, 1, 65), "  You made 3 error(s) Ace. Your errors were the letters a, s, a, ")
      << "every entry, the last too, has a comma and a blank";
  EXPECT_EQ(s.row(25), kPager);
  const auto& cursor = s.console.screen().cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_EQ(st.typed_character_count, 56) << "the speed replaces the count";
}

TEST_F(WordResults, ThePracticeBoxShowsWhatIsTypedUntilAnExitKey) {
  struct Case {
    PcKey key;
    Screen next;
    float score;
  };
  for (const Case& c :
       {Case{kF2, Screen::kWordRound, 70}, Case{kEsc, Screen::kLevelMenu, 120},
        Case{kEnter, Screen::kPlayAgain, 120}, Case{kF1, Screen::kPlayAgain, 120}}) {
    Scenario t;
    t.game.state = st;
    // After the round's last moment: these come once the screen waits.
    t.host.after_ms(1000).type("ab\tc\x08").press(kF3).press(c.key);
    EXPECT_EQ(t.step(Screen::kWordResults), c.next) << screen_name(c.next);
    EXPECT_EQ(t.row(12), "ab      c\x08\x84") << "keys shown as the console prints them";
    EXPECT_EQ(t.game.state.score, c.score) << "F2 plays again from the base score";
  }
}

TEST_F(WordResults, WithoutErrorsTheNoErrorPageFollowsBelowRowSix) {
  st.error_count = 0;
  st.error_list.clear();
  st.typed_character_count = 10;
  st.last_round = RoundKind::kLetters;
  s.host.press(kEnter);

  EXPECT_EQ(s.step(Screen::kWordResults), Screen::kNoErrorPage);

  EXPECT_EQ(s.row(6), "  You typed at 4  words per minute.");
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_EQ(s.console.cursor_row(), 7);
  EXPECT_EQ(s.console.cursor_column(), 1);
  EXPECT_EQ(st.last_round, RoundKind::kWords);
  EXPECT_EQ(s.host.keys_left(), 1u) << "the keyboard is not emptied";
}

TEST_F(WordResults, ListsTheFirstEightyOfMoreWrongKeys) {
  set_up_level(st, 1, Skill::kAdvanced);
  WordTypist typist(
      s, [](const std::string&) { return keys(std::string(85, '!')) + std::vector<PcKey>{kF1}; });
  typist.key_gap_ms = 1;
  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  ASSERT_EQ(typist.words.size(), 1u);
  const char expected = typist.words[0][0];
  EXPECT_EQ(st.error_count, 85);
  EXPECT_EQ(st.error_list.entries(), std::string(80, expected));

  EXPECT_THROW(s.step(Screen::kWordResults), ScriptExhausted);

  // The entry and its ", " go out as two texts, like the letter results' list: where the
  // ", " no longer fits behind an entry in column 79 it opens the next row.
  std::string list;
  for (int i = 0; i < 80; ++i) list += std::string{expected, ',', ' '};
  EXPECT_EQ(s.row(8),
            "  You made 85 error(s) Ace. Your errors were the letters " + list.substr(0, 22));
  EXPECT_EQ(s.cell(8, 80), ' ');
  EXPECT_EQ(s.row(9), list.substr(22, 79)) << "full to column 80, where a blank ends it";
  EXPECT_EQ(s.row(10), list.substr(102, 79)) << "an entry in column 79, its comma below";
  // Row 11 holds the last 19 entries up to column 59; the practice text is printed over them.
  EXPECT_EQ(s.cells(11, 1, 2), ", ");
  EXPECT_EQ(s.cells(11, 58, 3), ",  ") << "80 entries and no more";
  EXPECT_EQ(s.cells(11, 3, 55), "If you would like to practice these letters, do so now.");
}

// Where the list meets the end of row 8 depends on the name's length: an entry always fits
// in the row's last cells, and only its ", " moves on when it does not fit behind it.
TEST_F(WordResults, AnEntryAtTheEndOfARowStaysAndOnlyItsCommaMovesOn) {
  struct Case {
    const char* name;
    std::string row8_end;  // columns 77 to 80
    std::string row9_start;
  };
  // With Ann the eight entries start in column 58, with Anna in 59, with Annie in 60.
  for (const Case& c : {Case{"Ann", ", s ", ", a, s"}, Case{"Anna", "a, s", ", a, s"},
                        Case{"Annie", " a, ", "s, a, s"}}) {
    Scenario t;
    t.game.state = st;
    t.game.state.player_name = c.name;
    t.game.state.error_count = 11;
    t.game.state.error_list.clear();
    for (char e : std::string("asasasasasd")) t.game.state.error_list.record(e);
    EXPECT_THROW(t.step(Screen::kWordResults), ScriptExhausted);
    EXPECT_EQ(t.cells(8, 77, 4), c.row8_end) << c.name;
    EXPECT_EQ(t.cells(9, 1, static_cast<int>(c.row9_start.size())), c.row9_start) << c.name;
  }
}

// Plays a real round that types exactly `target` characters (letters and spaces of completed
// words): a word is typed when the rest can still be made of whole words, the others fall
// through, and F1 follows the last space.
void play_to_typed_count(Scenario& s, int target) {
  int remaining = target;
  bool done = false;
  WordTypist typist(s, [&](const std::string& word) {
    if (done) return std::vector<PcKey>{};
    if (remaining == 0) {
      done = true;
      return std::vector<PcKey>{kF1};
    }
    const int cost = static_cast<int>(word.size()) + 1;
    // Level 1's words cost 4 to 8, so any rest of 4 or more can still be made.
    if (cost != remaining && remaining - cost < 4) return std::vector<PcKey>{};
    remaining -= cost;
    std::vector<PcKey> typed = typed_right(word);
    if (remaining == 0) {
      done = true;
      typed.push_back(kF1);
    }
    return typed;
  });
  typist.key_gap_ms = 5;
  ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  ASSERT_TRUE(done) << "the round ran out before " << target << " characters";
}

TEST(WordResultsAfterARound, TurnsTheTypedCountIntoWordsPerMinute) {
  struct Case {
    int typed;
    std::string speed_row;
  };
  for (const Case& c : {Case{125, "  You typed at 56  words per minute."},
                        Case{10, "  You typed at 4  words per minute."}}) {
    Scenario s;
    s.host.set_time_of_day(9 * 3600.0);
    set_up_level(s.game.state, 1, Skill::kAdvanced);
    // A quick fall (16 polls a row) makes the words let through cost little of the 30
    // seconds; the speed does not depend on the pace.
    s.game.state.word_pace = 20;
    play_to_typed_count(s, c.typed);
    EXPECT_EQ(s.game.state.typed_character_count, c.typed);

    EXPECT_EQ(s.step(Screen::kWordResults), Screen::kNoErrorPage);
    EXPECT_EQ(s.row(6), c.speed_row);
  }
}

TEST(WordResultsAfterARound, ARoundEndedAtOnceShowsTheBaseScoreAndNoSpeed) {
  Scenario s;
  set_up_level(s.game.state, 6, Skill::kIntermediate);
  s.game.state.base_score = 30;
  s.game.state.score = 44;
  s.game.state.level_maximum = 50;
  s.game.state.typed_character_count = 37;  // left from an earlier round
  s.host.press(kF1);
  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  EXPECT_EQ(s.step(Screen::kWordResults), Screen::kNoErrorPage);
  EXPECT_EQ(s.row(2), "                               LEVEL 6  WORDS");
  EXPECT_EQ(s.row(4), "  You scored 30 and the maximum you have obtained on this level is 50 .");
  EXPECT_EQ(s.row(6), "  You typed at 0  words per minute.");
  EXPECT_EQ(s.game.state.typed_character_count, 0);
}

}  // namespace
}  // namespace kc::test
