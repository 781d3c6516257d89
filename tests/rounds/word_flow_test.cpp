#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rounds/word_typist.h"

namespace kc::test {
namespace {

// The base score is where every word round starts. The introduction page takes it afresh
// from the score each time it is shown; the results screen's F2 goes back to it.
class WordBaseScore : public ::testing::Test {
 protected:
  void SetUp() override {
    s.host.set_time_of_day(11 * 3600.0);
    set_up_level(st, 2, Skill::kAdvanced);
    st.score = 50;  // what the letter round scored
  }
  // Keys for the next screen, from where the virtual clock stands now.
  ScriptedHost& script() { return s.host.at_ms(s.host.clock_us() / 1000 + 1); }

  Scenario s;
  GameState& st = s.game.state;
};

TEST_F(WordBaseScore, F2OnTheRoundKeepsThePointsThroughTheIntroductionPage) {
  script().type("f");
  ASSERT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);
  ASSERT_EQ(st.base_score, 50);
  {
    WordTypist typist(s, [&](const std::string& word) {
      return typist.words.size() == 1 ? typed_right(word) : std::vector<PcKey>{kF2};
    });
    ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordIntro);
  }
  EXPECT_EQ(st.score, 60);

  script().type("f");
  ASSERT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);
  EXPECT_EQ(st.base_score, 60);
  script().press(kF1);
  ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  EXPECT_EQ(st.score, 60) << "the new round started from the new base";
}

TEST_F(WordBaseScore, F2OnTheResultsScreenRestartsFromTheOldBase) {
  script().type("f");
  ASSERT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);
  {
    WordTypist typist(s, [&](const std::string& word) {
      // One word with a wrong key after its last letter, so the results screen has errors.
      if (typist.words.size() == 1) return keys(word + "! ");
      return std::vector<PcKey>{kF1};
    });
    ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  }
  EXPECT_EQ(st.score, 60);
  script().press(kF2);
  ASSERT_EQ(s.step(Screen::kWordResults), Screen::kWordRound);
  EXPECT_EQ(st.score, 50);
  script().press(kF1);
  ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordResults);
  EXPECT_EQ(st.score, 50);
  EXPECT_EQ(st.error_count, 0) << "the new round has its own errors";
}

TEST_F(WordBaseScore, BackToTheLetterResultsShowsTheBrokenOffWordRound) {
  st.level_maximum = 50;
  st.error_count = 2;  // the letter round's, shown when its results were first reached
  st.error_list.record('d');
  st.error_list.record('f');
  script().type("f");
  ASSERT_EQ(s.step(Screen::kWordIntro), Screen::kWordRound);
  {
    WordTypist typist(s, [&](const std::string& word) {
      if (typist.words.size() > 1) return std::vector<PcKey>{kF2};
      // A wrong key after the last letter, then the space: one error, recorded as a blank.
      return keys(word + "! ");
    });
    ASSERT_EQ(s.step(Screen::kWordRound), Screen::kWordIntro);
  }
  // An Advanced player's F2 on the introduction page goes back to the letter results.
  script().press(kF2);
  ASSERT_EQ(s.step(Screen::kWordIntro), Screen::kLetterResults);
  script().press(kEsc);
  ASSERT_EQ(s.step(Screen::kLetterResults), Screen::kLevelMenu);
  EXPECT_EQ(s.row(4), "You scored 60 and the maximum you have obtained on this level is 60 .");
  EXPECT_EQ(s.row(5), "You made 1 error(s) Ace.");
  EXPECT_EQ(s.cells(7, 1, 33), "Your error(s) were the letters  ,");
}

TEST(WordFlow, TheResultsScreenLeadsToThePlayAgainQuestionThroughTheDispatcher) {
  Scenario s;
  set_up_level(s.game.state, 2, Skill::kBeginning);
  s.game.state.error_count = 1;
  s.game.state.error_list.record('g');
  s.host.after_ms(10).press(kEnter);
  s.run(Screen::kWordResults);
  ASSERT_GE(s.visited.size(), 2u);
  EXPECT_EQ(s.visited[0], Screen::kWordResults);
  EXPECT_EQ(s.visited[1], Screen::kPlayAgain);
}

}  // namespace
}  // namespace kc::test
