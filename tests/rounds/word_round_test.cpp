/*
 * Plays the word round on a scripted host with a virtual clock and checks what it draws, scores,
 * counts and records, and which screen follows it. A test prepares the state with set_up_level,
 * builds a WordTypist where keys depend on the word drawn, and then calls step, which runs the
 * round to its end. The typist hooks into the frames the host presents, so it has to exist before
 * step, and its plan and on_frame run inside that call. Afterwards the tests compare the screen
 * cells, the sounds and the game state with the words and picks the typist noted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "content/content.h"
#include "rounds/word_typist.h"

namespace kc::test {
namespace {

// Time of day in seconds since midnight. A round of 30 seconds begun here stays within one minute;
// the test of the minute's turn adds 45 to it.
constexpr double kTenOClock = 10 * 3600.0;
constexpr std::int64_t kBeginnerRowUs = 400 * Console::kPollPeriodUs;
constexpr char kUpArrow = 24;

class WordRound : public ::testing::Test {
 protected:
  void SetUp() override { s.host.set_time_of_day(kTenOClock); }

  Scenario s;
  // Refers into s, so s has to be declared first. What step changes in the state can be read
  // through it directly.
  GameState& st = s.game.state;
};

// n must not be negative: the cast would turn it into a huge length. Zero gives an empty string,
// as when a word of eight letters needs no padding.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The row (2 to 19) on which the falling copy of `word` stands in a frame, or 20 when it is
// on none of them (it has reached the markers).
int copy_row(const ScreenModel& screen, const std::string& word) {
  // Row 20 is left out because the word also stands between the markers there and would match
  // whether or not the copy had arrived. The search runs from the top, so the upper of two copies
  // would win.
  for (int r = 2; r <= 19; ++r) {
    if (cells(screen, r, 39, static_cast<int>(word.size())) == word) return r;
  }
  return 20;
}

// The extra one is the space that confirms a word: words of 3 and 4 letters give 4 + 5 = 9. Pass
// completed words only, as the round's count is compared with the sum.
int total_typed(const std::vector<std::string>& words) {
  return std::accumulate(words.begin(), words.end(), 0, [](int sum, const std::string& w) {
    return sum + static_cast<int>(w.size()) + 1;
  });
}

TEST_F(WordRound, DrawsItsScreenAroundTheFirstWord) {
  set_up_level(st, 3, Skill::kBeginning);
  st.base_score = 40;
  st.score = 99;  // what the letter round left; the round starts from the base score
  // Lower than the base score of 40, so the round has to raise it; the maximum of 40 expected
  // below shows that it did.
  st.level_maximum = 30;
  st.typed_character_count = 37;
  st.error_count = 5;
  st.error_list.record('q');
  // Half a second is less than a beginner's row lasts, so the round stops with the falling copy
  // still on row 2 and the rows below it empty.
  s.host.at_ms(500).press(kEsc);

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kLevelMenu);

  // No typist reads the word here, so it is looked up by the index the draw left in last_pick,
  // which the state keeps as a float.
  const std::string word(content::word(3, static_cast<int>(st.last_pick)));
  std::string copies = blanks(80);
  // Screen columns count from 1 and string positions from 0, hence the minus one. Column 39 is
  // missing from the list because that copy is the one that falls.
  for (int column : {19, 29, 49, 59}) copies.replace(column - 1, word.size(), word);
  while (copies.back() == ' ') copies.pop_back();
  EXPECT_EQ(s.row(1), copies) << "the middle copy has dropped out of the row of five";
  EXPECT_EQ(s.row(2), blanks(38) + word);
  EXPECT_EQ(s.row(3), blanks(59) + "LEVEL  3   WORDS");
  EXPECT_EQ(s.row(5), blanks(59) + " 30 seconds remain.");
  // The 19 cells are five signs and a blank in columns 33 to 38, the word padded to eight in 39 to
  // 46, and five signs in 47 to 51.
  EXPECT_EQ(s.cells(20, 33, 19),
            "===== " + word + blanks(8 - static_cast<int>(word.size())) + "=====");
  EXPECT_EQ(s.cells(20, 1, 32), blanks(32));
  EXPECT_EQ(s.row(21), "") << "ESC is not shown";
  EXPECT_EQ(s.row(23), "    Your score is 40 Ace and your maximum is 40");
  EXPECT_EQ(s.row(25), "F1 for next page, F2 for last page, ESC for Menu.");
  for (int r : {4, 6, 7, 10, 15, 19, 22, 24}) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_FALSE(s.console.screen().cursor().visible);

  EXPECT_EQ(st.score, 40);
  EXPECT_EQ(st.level_maximum, 40);
  EXPECT_EQ(st.error_count, 0);
  EXPECT_EQ(st.error_list.entries(), "");
  EXPECT_EQ(st.typed_character_count, 0);
}

TEST_F(WordRound, ANameOfSeventyNineKeysDoesNotScrollTheRound) {
  set_up_level(st, 1, Skill::kAdvanced, std::string(79, 'n'));
  // The plan may name typist inside its own initialiser because it is called only during step. The
  // new word is already in words by then, so sizes 1 and 2 are typed and size 3 gets F1, which
  // leaves a score of 20.
  WordTypist typist(s, [&](const std::string& word) {
    if (typist.words.size() < 3) return typed_right(word);
    return std::vector<PcKey>{kF1};
  });
  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  ASSERT_EQ(typist.words.size(), 3u) << "every word was found between the markers";
  EXPECT_EQ(s.row(3), blanks(59) + "LEVEL  1   WORDS");
  // These 21 cells and the 79 of the name make 100, too many for a row of 80, so the name stands
  // whole on row 24. Had the screen scrolled, row 3 and the markers on row 20 would have moved up.
  EXPECT_EQ(s.cells(23, 1, 21), "    Your score is 20 ");
  EXPECT_EQ(s.row(24), std::string(79, 'n'));
  EXPECT_EQ(s.row(25), "F1 for next page, F2 for last page, ESC for Menu.");
}

// The fall has no clock of its own: a row lasts 0.8 x the word pace in polls.
TEST(WordRoundFall, EachRowLastsItsPollsOnTheVirtualClock) {
  struct Case {
    Skill skill;
    int polls_per_row;
  };
  for (const Case& c : {Case{Skill::kBeginning, 400}, Case{Skill::kIntermediate, 200},
                        Case{Skill::kAdvanced, 64}}) {
    Scenario s;
    s.host.set_time_of_day(kTenOClock);
    set_up_level(s.game.state, 1, c.skill);
    std::map<int, std::int64_t> first_seen;  // fall row -> time of the first frame showing it
    bool one_copy = true;
    WordTypist typist(s, [](const std::string&) { return std::vector<PcKey>{}; });
    typist.on_frame = [&](const ScreenModel& screen, std::int64_t now_us) {
      if (typist.words.size() != 1) return;  // only the first word is watched
      const std::string& word = typist.words[0];
      const int row = copy_row(screen, word);
      // emplace keeps the time already stored for a row, so later frames of the same row do not
      // replace its first sighting.
      first_seen.emplace(row, now_us);
      int copies = 0;
      for (int r = 2; r <= 19; ++r)
        copies += cells(screen, r, 39, static_cast<int>(word.size())) == word;
      if (copies > 1) one_copy = false;
    };
    EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

    // Rows 2 to 19 give 18 entries, and the value 20 from copy_row, for a copy that has reached
    // the markers, is the nineteenth.
    ASSERT_EQ(first_seen.size(), 19u) << "rows 2 to 20";
    EXPECT_EQ(first_seen.begin()->first, 2);
    EXPECT_TRUE(one_copy) << "the row above is blanked at every step";
    // A frame is shown as the run before it ends; from row 3 on they come a row's polls apart.
    for (int r = 4; r <= 20; ++r) {
      EXPECT_EQ(first_seen[r] - first_seen[r - 1], c.polls_per_row * Console::kPollPeriodUs)
          << "row " << r << ", " << c.polls_per_row << " polls";
    }
  }
}

TEST_F(WordRound, AWordLeftUntypedFallsThroughWithTheNoteA) {
  set_up_level(st, 1, Skill::kBeginning);
  st.base_score = 30;
  // Minus one marks a time not yet taken, so that only the first frame with the copy on row 20 is
  // kept.
  std::int64_t row20_shown_us = -1;
  WordTypist typist(s, [](const std::string&) { return std::vector<PcKey>{}; });
  typist.on_frame = [&](const ScreenModel& screen, std::int64_t now_us) {
    if (typist.words.size() == 1 && row20_shown_us < 0 && copy_row(screen, typist.words[0]) == 20)
      row20_shown_us = now_us;
  };

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  // A beginner's row lasts about a second, so a word needs about 19 seconds for rows 2 to 20. A
  // second one would need 38 and cannot fall through in the same round.
  ASSERT_EQ(s.notes(), std::vector<int>{1760}) << "one word fell through in 30 seconds";
  const auto note = std::find_if(s.host.sounds().begin(), s.host.sounds().end(),
                                 [](const auto& sound) { return sound.tone.frequency_hz == 1760; });
  EXPECT_EQ(note->start_us - row20_shown_us, kBeginnerRowUs) << "the note follows row 20's polls";
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(st.error_count, 0);
  EXPECT_EQ(st.score, 30);
  EXPECT_EQ(st.typed_character_count, 0);
  ASSERT_EQ(typist.picks.size(), 2u);
  EXPECT_NE(typist.picks[0], typist.picks[1]);
  // The padding is compared too: a shorter second word must leave no letters of the first between
  // the markers.
  EXPECT_EQ(s.cells(20, 39, 8),
            typist.words[1] + blanks(8 - static_cast<int>(typist.words[1].size())));
}

TEST_F(WordRound, EndsAtThirtySecondsAcrossTheTurnOfAMinute) {
  s.host.set_time_of_day(kTenOClock + 45);  // 10:00:45; the round ends at 10:01:15
  set_up_level(st, 2, Skill::kIntermediate);

  // No typist is attached and no key is pressed, so the clock alone ends this round.
  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  EXPECT_EQ(s.row(5), blanks(59) + " 0 seconds remain.");
  EXPECT_GE(s.host.clock_us(), 29'500'000);
  EXPECT_LE(s.host.clock_us(), 30'500'000) << "a step of half a second at most after the time";
}

TEST_F(WordRound, CompletedWordsScoreTenAndCountTheirLettersAndSpace) {
  set_up_level(st, 1, Skill::kAdvanced);
  st.base_score = 20;
  st.level_maximum = 25;
  int planned = 0;
  WordTypist typist(s, [&](const std::string& word) {
    ++planned;
    if (planned < 3) return typed_right(word);
    // F1 follows the third word's space by the typist's gap of 20 ms. By then the fourth word is
    // drawn, so the round ends on that word with nothing typed for it.
    if (planned == 3) return typed_right(word) + std::vector<PcKey>{kF1};
    return std::vector<PcKey>{};
  });

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_EQ(typist.words.size(), 4u);
  const std::vector<std::string> typed(typist.words.begin(), typist.words.begin() + 3);
  // The base score of 20 and three words at ten points each.
  EXPECT_EQ(st.score, 50);
  EXPECT_EQ(st.level_maximum, 50) << "raised when the fourth word was drawn";
  EXPECT_EQ(st.typed_character_count, total_typed(typed));
  EXPECT_EQ(st.error_count, 0);
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(s.row(23), "    Your score is 50 Ace and your maximum is 50");
  EXPECT_EQ(s.cell(21, 39), 0x82) << "F1 shows for an instant under the fourth word";
}

TEST_F(WordRound, ArrowsFlashUpFromTheMarkersToTheCompletedCopy) {
  struct Case {
    std::int64_t typed_at_ms;
    int copy_row;  // where the falling copy stands then
  };
  // With about a second to a row, 200 ms is still row 2, 3,500 ms is three rows further on row 5,
  // and 18,500 ms is 18 rows further on row 20.
  for (const Case& c : {Case{200, 2}, Case{3'500, 5}, Case{18'500, 20}}) {
    // SetUp prepares only s, so each fresh Scenario needs its own time of day.
    Scenario t;
    t.host.set_time_of_day(kTenOClock);
    set_up_level(t.game.state, 1, Skill::kBeginning);
    std::vector<std::string> arrow_frames;  // column 41 of rows 2 to 19, per frame with arrows
    std::string copy_cells_after;           // the completed copy's cells in the next frame
    bool flashed = false;
    WordTypist typist(
        t, [](const std::string& word) { return typed_right(word) + std::vector<PcKey>{kF1}; });
    // The whole word arrives at one moment; a gap between the keys could carry its completion into
    // the next row.
    typist.key_gap_ms = 0;
    typist.start_after_ms = c.typed_at_ms;
    typist.on_frame = [&](const ScreenModel& screen, std::int64_t) {
      std::string column;
      for (int r = 2; r <= 19; ++r) column.push_back(static_cast<char>(screen.at(r, 41)));
      if (column.find(kUpArrow) != std::string::npos) {
        arrow_frames.push_back(column);
        flashed = true;
      } else if (flashed && copy_cells_after.empty()) {
        // Taken once, from the first frame without arrows after the flash. Eight cells cover the
        // full width kept for a word.
        copy_cells_after = cells(screen, c.copy_row, 39, 8);
      }
    };

    EXPECT_EQ(t.step(Screen::kWordRound), Screen::kWordResults);

    EXPECT_EQ(t.game.state.score, 10) << "typed at row " << c.copy_row;
    if (c.copy_row == 20) {
      EXPECT_TRUE(arrow_frames.empty()) << "a copy on the markers draws no arrows";
      continue;
    }
    ASSERT_EQ(arrow_frames.size(), 1u) << "row " << c.copy_row;
    // For a copy on row 5 this is three blanks for rows 2 to 4 and 15 arrows for rows 5 to 19, so
    // the copy's own row has an arrow too.
    EXPECT_EQ(arrow_frames[0], blanks(c.copy_row - 2) + std::string(20 - c.copy_row, kUpArrow));
    if (c.copy_row != 2) {  // on row 2 the next word's copy already stands there
      EXPECT_EQ(copy_cells_after, blanks(8)) << "the copy is wiped where it stopped";
    }
    // The next word's copy now stands on row 2; below it the arrows are gone.
    for (int r = 3; r <= 19; ++r) EXPECT_EQ(t.cell(r, 41), ' ') << "row " << r;
  }
}

TEST_F(WordRound, ASpaceBeforeTheLastLetterIsWrongAndExpectsThatLetter) {
  set_up_level(st, 1, Skill::kAdvanced);
  int planned = 0;
  WordTypist typist(s, [&](const std::string& word) {
    const std::string head = word.substr(0, word.size() - 1);
    // For a word such as "cat" the keys are c, a, space, t, space: the first space is wrong, the t
    // is still accepted after it, and the second space completes the word.
    if (++planned == 1) return keys(head + " " + word.back() + " ");
    return keys(head + " ") + std::vector<PcKey>{kF1};
  });

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_EQ(typist.words.size(), 2u);
  const std::string& first = typist.words[0];
  const std::string& second = typist.words[1];
  // The list holds the letter that was expected, not the space that was typed.
  EXPECT_EQ(st.error_list.entries(), (std::string{first.back(), second.back()}));
  EXPECT_EQ(st.error_count, 2);
  EXPECT_EQ(s.beeps(), 2);
  EXPECT_EQ(st.score, 10) << "the first word was still completed";
  // The position stayed at the last letter, so F1 stands over the wrong space.
  const int length = static_cast<int>(second.size());
  EXPECT_EQ(s.cells(21, 39, length + 1), second.substr(0, second.size() - 1) + "\x82 ");
}

TEST_F(WordRound, AnyKeyButTheSpaceAfterTheLastLetterIsRecordedAsABlank) {
  set_up_level(st, 1, Skill::kAdvanced);
  WordTypist typist(s, [&](const std::string& word) {
    if (typist.words.size() > 1) return std::vector<PcKey>{kF1};
    // After the last letter only the space is right, so x, the word's own first letter and Enter
    // are three errors. The final space still completes the word.
    return keys(word + "x" + word.substr(0, 1) + "\r ");
  });

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  EXPECT_EQ(st.error_list.entries(), "   ");
  EXPECT_EQ(st.error_count, 3);
  EXPECT_EQ(s.beeps(), 3);
  EXPECT_EQ(st.score, 10);
  ASSERT_GE(typist.words.size(), 1u);
  EXPECT_EQ(st.typed_character_count, static_cast<float>(typist.words[0].size() + 1))
      << "wrong keys are not counted";
}

TEST_F(WordRound, LettersMustMatchInCase) {
  set_up_level(st, 16, Skill::kAdvanced);
  // Set at the first Dad, after which nothing more is typed. The other words are typed right until
  // then, so their points and characters enter the expected totals.
  bool dad_done = false;
  WordTypist typist(s, [&](const std::string& word) {
    if (dad_done) return std::vector<PcKey>{};
    if (word != "Dad") return typed_right(word);
    dad_done = true;
    // The lower-case d is refused without moving on, so the D after it is judged at the same
    // position and the word can be completed.
    return keys("dDad ") + std::vector<PcKey>{kF1};
  });
  // Short gaps get many words through the 30 seconds, which gives Dad a good chance to be drawn.
  typist.key_gap_ms = 5;

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_TRUE(dad_done) << "Dad was not drawn in a whole round of " << typist.words.size()
                        << " words";
  EXPECT_EQ(st.error_list.entries(), "D") << "the lower-case d was wrong";
  EXPECT_EQ(st.error_count, 1);
  // The assertion on dad_done above guarantees a match, so dad + 1 below stays within the list.
  // The first Dad found is the one that was typed.
  const auto dad = std::find(typist.words.begin(), typist.words.end(), "Dad");
  const std::vector<std::string> completed(typist.words.begin(), dad + 1);
  EXPECT_EQ(st.score, 10 * static_cast<float>(completed.size()));
  EXPECT_EQ(st.typed_character_count, total_typed(completed));
}

TEST_F(WordRound, ACursorKeyIsAWrongKeyOfTwoCells) {
  set_up_level(st, 1, Skill::kAdvanced);
  WordTypist typist(s, [](const std::string& word) {
    return keys(word.substr(0, 1)) + std::vector<PcKey>{kCursorUp, kF1};
  });

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_EQ(typist.words.size(), 1u);
  const std::string& word = typist.words[0];
  EXPECT_EQ(st.error_list.entries(), word.substr(1, 1));
  EXPECT_EQ(s.beeps(), 1);
  // NUL and the scan code took columns 40 and 41; F1 then stood at the same position.
  EXPECT_EQ(s.cells(21, 39, 3), word.substr(0, 1) + "\x82" + "H");
}

TEST(WordRoundDraw, TwoWordsInARowNeverShareAnIndex) {
  Scenario s;
  s.host.set_time_of_day(kTenOClock);
  set_up_level(s.game.state, 1, Skill::kAdvanced);
  // Has to be set before the typist is built, because the typist copies last_pick then and notices
  // a new word by its change.
  s.game.state.last_pick = 17;
  WordTypist typist(s, typed_right);
  typist.key_gap_ms = 5;

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_GT(typist.picks.size(), 100u) << "a fast typist gets through many words";
  EXPECT_NE(typist.picks[0], 17);
  for (std::size_t i = 0; i < typist.picks.size(); ++i) {
    EXPECT_EQ(typist.words[i], content::word(1, typist.picks[i])) << "word " << i;
    if (i > 0) {
      EXPECT_NE(typist.picks[i], typist.picks[i - 1]) << "word " << i;
    }
  }
  // The round ends at a step's clock check, before the word drawn last is shown, so every
  // word the typist saw was completed.
  EXPECT_EQ(s.game.state.score, 10 * static_cast<float>(typist.words.size()));
  EXPECT_EQ(s.game.state.typed_character_count, total_typed(typist.words));
}

// The generator gives the same draws from the same seed, so a second run can be steered by
// what a first run drew.
std::vector<std::string> first_words(int seed, float last_pick, int count,
                                     std::vector<int>* picks = nullptr) {
  // The seed and last_pick have to be in place before step, since the first draw depends on both.
  Scenario s;
  s.host.set_time_of_day(kTenOClock);
  s.console.seed_random(seed);
  set_up_level(s.game.state, 4, Skill::kAdvanced);
  s.game.state.last_pick = last_pick;
  WordTypist typist(s, [&](const std::string& word) {
    // The current word is already counted, so with a count of 1 the first word is typed and the
    // second gets F1. picks therefore can hold one index more than the words returned.
    if (static_cast<int>(typist.words.size()) <= count) return typed_right(word);
    return std::vector<PcKey>{kF1};
  });
  s.step(Screen::kWordRound);
  if (picks) *picks = typist.picks;
  return std::vector<std::string>(typist.words.begin(), typist.words.begin() + count);
}

TEST(WordRoundDraw, TheFirstWordDiffersFromTheLastPickBeforeTheRound) {
  std::vector<int> free_picks;
  first_words(321, 0, 1, &free_picks);
  std::vector<int> picks;
  // The same seed offers the same first index again, but now it equals last_pick and must be
  // passed over.
  first_words(321, static_cast<float>(free_picks[0]), 1, &picks);
  EXPECT_NE(picks[0], free_picks[0]) << "the draw equal to the last pick was drawn again";
}

TEST(WordRoundDraw, KeysTypedAheadAreJudgedAgainstTheNextWord) {
  const std::vector<std::string> expected = first_words(99, 0, 2);

  Scenario s;
  s.host.set_time_of_day(kTenOClock);
  s.console.seed_random(99);
  set_up_level(s.game.state, 4, Skill::kAdvanced);
  s.game.state.base_score = 4;
  WordTypist typist(s, [&](const std::string& word) {
    // The second word's keys are already in the queue from the first burst; typing it again would
    // add wrong keys against a later word.
    if (typist.words.size() > 1) return std::vector<PcKey>{};
    // Both words in one burst: the second one's keys wait through the arrow flash.
    return typed_right(word) + typed_right(expected[1]) + std::vector<PcKey>{kF1};
  });
  typist.key_gap_ms = 0;

  EXPECT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);

  ASSERT_GE(typist.words.size(), 2u);
  EXPECT_EQ(typist.words[0], expected[0]);
  EXPECT_EQ(typist.words[1], expected[1]);
  EXPECT_EQ(s.game.state.error_count, 0);
  // The base score of 4 and two words at ten points each.
  EXPECT_EQ(s.game.state.score, 24);
  EXPECT_EQ(s.game.state.typed_character_count, total_typed(expected));
}

// Keys that were already waiting when the arrow flash began all wait through it: none of a
// burst is lost to the moment the arrows stand.
TEST(WordRoundDraw, ABurstWaitingThroughTheArrowFlashIsJudgedWhole) {
  constexpr int kWrongKeys = 30;
  Scenario s;
  s.host.set_time_of_day(kTenOClock);
  set_up_level(s.game.state, 1, Skill::kAdvanced);
  WordTypist typist(s, [&](const std::string& word) {
    // No word here begins with a 9, so after the first word is completed each of these keys is
    // wrong and the position stays on the second word's first letter. That is why the list holds
    // that one letter 30 times.
    if (typist.words.size() == 1) return typed_right(word) + keys(std::string(kWrongKeys, '9'));
    if (typist.words.size() == 2) return std::vector<PcKey>{kF1};
    return std::vector<PcKey>{};
  });
  typist.key_gap_ms = 0;
  typist.start_after_ms = 500;

  ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  ASSERT_EQ(typist.words.size(), 2u);
  EXPECT_EQ(s.game.state.score, 10);
  EXPECT_EQ(s.beeps(), kWrongKeys);
  EXPECT_EQ(s.game.state.error_list.entries(), std::string(kWrongKeys, typist.words[1][0]));

  // Word results with errors discard keys still waiting from the round, so ESC is timed to arrive
  // 100 ms after the round's end, once that screen waits.
  s.host.at_ms(s.host.clock_us() / 1000 + 100).press(kEsc);
  EXPECT_EQ(s.step(Screen::kWordResults), Screen::kLevelMenu);
  EXPECT_EQ(s.cells(8, 1, 30), "  You made 30 error(s) Ace. Yo");
}

TEST_F(WordRound, AWrongKeyUsesItsPollAndTheStepGoesOn) {
  auto row3_time = [](int wrong_keys) {
    Scenario t;
    t.host.set_time_of_day(kTenOClock);
    set_up_level(t.game.state, 1, Skill::kBeginning);
    std::int64_t row3_us = -1;
    WordTypist typist(t, [&](const std::string&) {
      // Only the first word gets wrong keys, so the error count and the beeps equal wrong_keys
      // exactly.
      if (typist.words.size() > 1) return std::vector<PcKey>{};
      return keys(std::string(static_cast<std::size_t>(wrong_keys), '!'));
    });
    typist.key_gap_ms = 300;
    typist.start_after_ms = 100;
    typist.on_frame = [&](const ScreenModel& screen, std::int64_t now_us) {
      // The check for an empty list has to come before words[0], as frames may be shown before the
      // first word is noted.
      if (row3_us < 0 && !typist.words.empty() && copy_row(screen, typist.words[0]) == 3)
        row3_us = now_us;
    };
    t.step(Screen::kWordRound);
    EXPECT_EQ(t.game.state.error_count, wrong_keys);
    EXPECT_EQ(t.beeps(), wrong_keys);
    return row3_us;
  };
  // Keys at 100, 400 and 700 ms of row 2 neither shorten nor restart its 400 polls.
  const std::int64_t steady = row3_time(0);
  // Without this, two runs that never saw row 3 would both return -1 and compare as equal.
  ASSERT_GT(steady, 0);
  EXPECT_EQ(row3_time(3), steady);
}

TEST_F(WordRound, LeavesByEscF1AndF2) {
  struct Case {
    PcKey key;
    Screen next;
    std::uint8_t shown;  // what stands under the second letter afterwards
  };
  for (const Case& c : {Case{kEsc, Screen::kLevelMenu, ' '}, Case{kF1, Screen::kWordResults, 0x82},
                        Case{kF2, Screen::kWordIntro, 0x83}}) {
    Scenario t;
    t.host.set_time_of_day(kTenOClock);
    set_up_level(t.game.state, 1, Skill::kAdvanced);
    t.game.state.base_score = 12;
    WordTypist typist(t, [&](const std::string& word) {
      // One right letter first, so the exit key falls on column 40 and column 39 shows that the
      // letter stays.
      return keys(word.substr(0, 1)) + std::vector<PcKey>{c.key};
    });

    EXPECT_EQ(t.step(Screen::kWordRound), c.next);

    EXPECT_EQ(t.cell(21, 40), c.shown) << screen_name(c.next);
    EXPECT_EQ(t.cell(21, 39), static_cast<std::uint8_t>(typist.words.at(0)[0]));
    EXPECT_EQ(t.beeps(), 0);
    EXPECT_EQ(t.game.state.error_count, 0);
    // No word was completed, so the score is just the base score, whichever key ended the round.
    EXPECT_EQ(t.game.state.score, 12);
  }
}

}  // namespace
}  // namespace kc::test
