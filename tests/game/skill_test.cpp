#include "game/skill.h"

#include <gtest/gtest.h>

#include "game/game.h"

namespace kc {
namespace {

// The polls of every kind of row, for each skill: the letter round's first two rows of the
// round take three and two times the normal budget, every later row the budget itself, and
// a word row its own pace's budget.
TEST(SkillTest, RowBudgetsOfEachSkill) {
  struct Case {
    Skill skill;
    int letter_rows[5];  // rows 0 to 4 of a letter round
    int word_row;
  };
  const Case cases[] = {
      {Skill::kBeginning, {240, 160, 80, 80, 80}, 400},
      {Skill::kIntermediate, {120, 80, 40, 40, 40}, 200},
      {Skill::kAdvanced, {24, 16, 8, 8, 8}, 64},
  };
  for (const Case& c : cases) {
    const SkillPaces& paces = paces_of(c.skill);
    SCOPED_TRACE(paces.name);
    EXPECT_EQ(paces.skill, c.skill) << "the table is out of the enum's order";
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(letter_row_polls(paces.letter_pace, row), c.letter_rows[row]) << "row " << row;
    }
    EXPECT_EQ(letter_row_polls(paces.letter_pace, 1000), c.letter_rows[4]);
    EXPECT_EQ(word_row_polls(paces.word_pace), c.word_row);
  }
  EXPECT_EQ(word_row_polls(0), 1) << "a word row always lets time pass";
}

// The pages ask the skill in several ways (word pace 80, letter pace below 50, letter pace
// 50 or more, letter pace 100); each names one set of skills, and the two questions the game
// asks must name the same ones.
TEST(SkillTest, TheQuestionsOnThePacesNameOneSkillEach) {
  for (const SkillPaces& paces : kSkills) {
    SCOPED_TRACE(paces.name);
    GameState state;
    state.set_skill(paces.skill);
    EXPECT_EQ(state.letter_pace, paces.letter_pace);
    EXPECT_EQ(state.word_pace, paces.word_pace);
    EXPECT_EQ(state.is_advanced(), paces.skill == Skill::kAdvanced);
    EXPECT_EQ(state.is_advanced(), state.word_pace == 80);
    EXPECT_EQ(state.is_advanced(), !(state.letter_pace >= 50));
    EXPECT_EQ(state.is_beginning(), paces.skill == Skill::kBeginning);
  }
}

}  // namespace
}  // namespace kc
