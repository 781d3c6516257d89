/*
 * Runs the word round's introduction page and its instructions page one step at a time, with
 * scripted keys, and checks what each leaves behind. Keys are queued before the step, and the
 * step's return value names the screen the page leads to. Rows, cursor, beeps and score fields are
 * then read from the same scenario. The two pages answer most keys alike but differ in one effect
 * on the shared game state: the introduction copies the score into the base score, while the
 * instructions page leaves the base as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/word_typist.h"

namespace kc::test {
namespace {

const char* const kPager = "F1 for next page, F2 for last page, ESC for Menu.";

// Checks all 25 screen rows, so stray text below the page fails too. Screen rows count from 1 and
// the vector from 0, hence `rows[r - 1]`; rows past the end of the list must be blank. Row 25 is
// compared with the pager line whatever the list holds, so callers leave it out.
void expect_rows(const Scenario& s, const std::vector<std::string>& rows) {
  for (int r = 1; r <= 25; ++r) {
    const std::string expected = r <= static_cast<int>(rows.size()) ? rows[r - 1] : "";
    EXPECT_EQ(s.row(r), r == 25 ? kPager : expected) << "row " << r;
  }
}

TEST(WordIntroPage, ShowsItsRowsAndTakesTheScoreAsTheBase) {
  Scenario s;
  set_up_level(s.game.state, 3, Skill::kBeginning);
  s.game.state.score = 46;
  // Score and base start out different, so a base of 46 afterwards can only come from the copy;
  // with equal values the check would pass even if nothing were copied.
  s.game.state.base_score = 8;
  s.host.type("f");

  EXPECT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);

  // Read after the step has returned, so this also requires that leaving with `f` does not wipe
  // the page.
  expect_rows(s, {
                     "",
                     "                       LEVEL 3   WORDS",
                     "",
                     "  On the next screen near the bottom a word will be printed between",
                     "",
                     "                            =====        =====",
                     "",
                     "  Type the word and associated punctuation exactly as you",
                     "see it.  Then press the SPACE BAR.",
                     "",
                     "Press `f' to begin or `i' for additional instructions.",
                 });
  EXPECT_FALSE(s.console.screen().cursor().visible);
  EXPECT_EQ(s.game.state.base_score, 46);
  EXPECT_EQ(s.game.state.score, 46);
}

TEST(WordIntroPage, TheInstructionsPageShowsItsRowsAndLeavesTheBaseAlone) {
  Scenario s;
  set_up_level(s.game.state, 3, Skill::kBeginning);
  s.game.state.score = 46;
  // The same 46 and 8 as for the introduction, but here the 8 has to survive.
  s.game.state.base_score = 8;
  s.host.type("f");

  EXPECT_EQ(s.step(Screen::kWordInstructions), Screen::kWordRound);

  expect_rows(s,
              {
                  "  The letters you type will appear immediatly below",
                  "",
                  "                            =====        =====",
                  "",
                  "  If you press the wrong key, you will hear a beep.",
                  "",
                  "  You will have limited time, represented by a falling word, to type the word.",
                  "When the time is up, you will hear a beep, and a new word will appear.",
                  "",
                  "  In any case, type the word between the",
                  "",
                  "                              =====       =====",
                  "and press the space bar.",
                  "",
                  "Press `f' to begin.",
              });
  EXPECT_FALSE(s.console.screen().cursor().visible);
  EXPECT_EQ(s.game.state.base_score, 8);
}

TEST(WordIntroPage, KeysOfBothPages) {
  struct Case {
    Screen page;
    Skill skill;
    std::vector<PcKey> keys;
    Screen next;
  };
  const Screen intro = Screen::kWordIntro;
  const Screen more = Screen::kWordInstructions;
  // F2 depends on the skill: Beginning and Intermediate go to the word drill, Advanced to the
  // letter results. The instructions page ignores `i`, which the introduction accepts.
  const std::vector<Case> cases = {
      {intro, Skill::kBeginning, {kEsc}, Screen::kLevelMenu},
      {intro, Skill::kBeginning, {kF2}, Screen::kWordDrill},
      {intro, Skill::kIntermediate, {kF2}, Screen::kWordDrill},
      {intro, Skill::kAdvanced, {kF2}, Screen::kLetterResults},
      {intro, Skill::kAdvanced, keys("f"), Screen::kWordRound},
      {intro, Skill::kAdvanced, {kF1}, Screen::kWordRound},
      {intro, Skill::kAdvanced, keys("i"), Screen::kWordInstructions},
      // Only the lower-case letters count; everything else is ignored.
      {intro, Skill::kAdvanced, keys("FI \rx") + std::vector<PcKey>{kF3, kEnter, kEsc},
       Screen::kLevelMenu},
      {more, Skill::kBeginning, {kEsc}, Screen::kLevelMenu},
      {more, Skill::kIntermediate, {kF2}, Screen::kWordDrill},
      {more, Skill::kAdvanced, {kF2}, Screen::kLetterResults},
      {more, Skill::kBeginning, keys("f"), Screen::kWordRound},
      {more, Skill::kBeginning, {kF1}, Screen::kWordRound},
      {more, Skill::kBeginning, keys("iF") + std::vector<PcKey>{kCursorUp, kEsc},
       Screen::kLevelMenu},
  };
  for (const Case& c : cases) {
    // A fresh scenario for each case keeps queued keys and beeps from carrying over into the next.
    Scenario s;
    set_up_level(s.game.state, 5, c.skill);
    for (const PcKey& key : c.keys) s.host.press(key);
    EXPECT_EQ(s.step(c.page), c.next) << screen_name(c.page) << " to " << screen_name(c.next);
    // Catches a key that acts too early. In the row starting with "FI", eight keys are queued and
    // only the final Esc may leave the page; had `F` started the round, seven would remain.
    EXPECT_EQ(s.host.keys_left(), 0u) << "the last key acted";
    EXPECT_EQ(s.beeps(), 0);
  }
}

TEST(WordIntroPage, GivesF1AndF2BackTheirUsualCodes) {
  for (const auto& [key, next] :
       {std::pair{kF1, Screen::kWordRound}, std::pair{kF2, Screen::kLetterResults}}) {
    Scenario s;
    set_up_level(s.game.state, 5, Skill::kAdvanced);
    // The word drill page leaves them sending 132 and 133.
    s.console.program_function_key(1, "\x84");
    // Set before the step, so the expected screen is reached only if the page copes with keys that
    // arrive reprogrammed.
    s.console.program_function_key(2, "\x85");
    s.host.press(key);
    EXPECT_EQ(s.step(Screen::kWordIntro), next);
  }
}

TEST(WordIntroPage, EveryShowingTakesTheScoreAgain) {
  Scenario s;
  set_up_level(s.game.state, 2, Skill::kIntermediate);
  s.game.state.score = 20;
  s.host.type("i");
  EXPECT_EQ(s.step(Screen::kWordIntro), Screen::kWordInstructions);
  EXPECT_EQ(s.game.state.base_score, 20);
  s.game.state.score = 70;  // as after a round broken off with F2
  s.host.type("f");
  EXPECT_EQ(s.step(Screen::kWordInstructions), Screen::kWordRound);
  // Score is 70 by now, yet the base is still 20: passing through the instructions page does not
  // refresh it. Only the second showing of the introduction, below, raises it to 70.
  EXPECT_EQ(s.game.state.base_score, 20);
  s.host.type("f");
  EXPECT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);
  EXPECT_EQ(s.game.state.base_score, 70);
}

}  // namespace
}  // namespace kc::test
