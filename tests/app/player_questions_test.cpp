#include <gtest/gtest.h>

#include "support/scenario.h"

namespace kc::test {
namespace {

TEST(NameEntry, TakesTheKeysBeforeTheSpace) {
  Scenario s;
  s.console.clear();
  s.host.after_ms(1).type("Ann").press(kEnter).type("e b");
  EXPECT_EQ(s.step(Screen::kNameEntry), Screen::kSkillQuestion);
  EXPECT_EQ(s.game.state.player_name, "Anne");
  EXPECT_EQ(s.row(1), "");
  EXPECT_EQ(s.row(2), "Type in your (first or last) name and press the space bar.");
  EXPECT_EQ(s.row(3), "Anne");
}

TEST(NameEntry, DiscardsKeysTypedBeforeItAndASpaceAloneIsABlank) {
  Scenario s;
  s.host.type("zz");  // waiting before the page
  s.host.after_ms(10).type(" ");
  s.step(Screen::kNameEntry);
  EXPECT_EQ(s.game.state.player_name, " ");
}

// A flood of keys at the name prompt: past the 79th key each one is refused with a beep,
// and the sound queue fills. The game then cannot take keys while it waits for room, so
// all but a PC's type-ahead of fifteen is dropped, and the space that ends the name is
// answered within the fifteen beeps still to come.
TEST(NameEntry, AFloodOfKeysLeavesTheGameDeafForSecondsNotMinutes) {
  constexpr int kFloodKeys = 5'000;
  constexpr std::int64_t kAnsweredWithinUs = 4'000'000;
  struct Case {
    const char* name;
    std::int64_t gap_us;  // between the keys of the flood
  };
  for (const Case& c : {Case{"pasted at once", 0}, Case{"a key every millisecond", 1'000}}) {
    Scenario s;
    s.host.after_ms(1);
    for (int i = 0; i < kFloodKeys; ++i) {
      s.host.type("x");
      s.host.after_ms(c.gap_us / 1'000);
    }
    // The flood is over; a moment later the player ends the name.
    s.host.after_ms(1'000).type(" ");
    const std::int64_t space_at_us = 1'000 + kFloodKeys * c.gap_us + 1'000'000;
    EXPECT_EQ(s.step(Screen::kNameEntry), Screen::kSkillQuestion) << c.name;
    EXPECT_EQ(s.game.state.player_name, std::string(79, 'x')) << c.name;
    EXPECT_LE(s.host.clock_us() - space_at_us, kAnsweredWithinUs) << c.name;
    EXPECT_EQ(s.host.keys_left(), 0u) << c.name;
    // Only keys that were taken beep.
    EXPECT_LT(s.beeps(), kFloodKeys / 2) << c.name;
  }
}

TEST(SkillQuestion, EachAnswerSetsBothPaces) {
  struct Case {
    const char* key;
    float letter_pace, word_pace;
  };
  for (const Case& c : {Case{"B", 100, 500}, Case{"b", 100, 500}, Case{"I", 50, 250},
                        Case{"i", 50, 250}, Case{"A", 10, 80}, Case{"a", 10, 80}}) {
    Scenario s;
    s.host.after_ms(1).type(c.key);
    EXPECT_EQ(s.step(Screen::kSkillQuestion), Screen::kLevelStart) << c.key;
    EXPECT_EQ(s.game.state.letter_pace, c.letter_pace) << c.key;
    EXPECT_EQ(s.game.state.word_pace, c.word_pace) << c.key;
  }
}

TEST(SkillQuestion, RowsAfterAOneRowNameAndTheRetry) {
  Scenario s;
  s.console.clear();
  s.host.after_ms(1).type("Al ").after_ms(1).type("x").after_ms(1).type("b");
  s.step(Screen::kNameEntry);
  EXPECT_EQ(s.step(Screen::kSkillQuestion), Screen::kLevelStart);
  const std::string stars(66, '*');
  EXPECT_EQ(s.row(3), "Al");
  EXPECT_EQ(s.row(4), "");
  EXPECT_EQ(s.row(5), stars);
  EXPECT_EQ(s.row(6), "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?");
  EXPECT_EQ(s.row(7), stars);
  EXPECT_EQ(s.row(8), "Please enter B or I or A.");
  EXPECT_EQ(s.row(9), "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?");
  EXPECT_EQ(s.row(10), stars);
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.game.state.letter_pace, 100);
}

TEST(SkillQuestion, DiscardsKeysTypedDuringTheName) {
  Scenario s;
  s.host.type("a");  // waiting when the question is drawn: discarded
  s.host.after_ms(5).type("i");
  s.step(Screen::kSkillQuestion);
  EXPECT_EQ(s.game.state.letter_pace, 50);
}

TEST(GameFlow, MenuNameSkillThenTheLevelStartsBySkill) {
  Scenario s;
  s.host.type("3 ").after_ms(5).type("Bo ").after_ms(5).type("a");
  s.run(Screen::kLevelMenu);
  const std::vector<Screen> path(s.visited.begin(), s.visited.begin() + 5);
  EXPECT_EQ(path, (std::vector<Screen>{Screen::kLevelMenu, Screen::kLevelSetup, Screen::kNameEntry,
                                       Screen::kSkillQuestion, Screen::kLevelStart}));
  EXPECT_EQ(s.visited[5], Screen::kLetterIntro);  // Advanced players skip the drills
  EXPECT_EQ(s.game.state.player_name, "Bo");
  EXPECT_EQ(s.game.state.level, 3);
  EXPECT_EQ(s.game.state.level_key_count, 12);
}

TEST(GameFlow, ChoosingALevelAgainResetsTheMaximumAndAsksAgain) {
  Scenario s;
  s.game.state.level_maximum = 120;
  s.game.state.score = 30;
  s.host.type("2 ").after_ms(5).type("Cy ").after_ms(5).type("b");
  s.run(Screen::kLevelMenu);
  EXPECT_EQ(s.game.state.level_maximum, 0);
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.visited[5], Screen::kFingerPlacement);
}

TEST(GameFlow, TheSameLevelChosenTwiceAsksNameAndSkillAgain) {
  Scenario s;
  // Level 2 as an Advanced player, back to the menu from the first page, then level 2 again
  // under another name and skill.
  s.host.type("2 ").after_ms(5).type("Di ").after_ms(5).type("a").after_ms(5).press(kEsc);
  s.host.after_ms(5).type("2 ").after_ms(5).type("Ed ").after_ms(5).type("b");
  // As if a round had been played before the way back to the menu.
  s.step(Screen::kLevelMenu);
  s.step(Screen::kLevelSetup);
  s.step(Screen::kNameEntry);
  s.step(Screen::kSkillQuestion);
  ASSERT_EQ(s.game.state.player_name, "Di");
  s.game.state.level_maximum = 48;
  s.game.state.score = 48;
  s.visited.clear();
  EXPECT_EQ(s.run(Screen::kLevelStart), Screen::kDrillPage1);
  EXPECT_EQ(s.visited, (std::vector<Screen>{
                           Screen::kLevelStart, Screen::kLetterIntro, Screen::kLevelMenu,
                           Screen::kLevelSetup, Screen::kNameEntry, Screen::kSkillQuestion,
                           Screen::kLevelStart, Screen::kFingerPlacement, Screen::kDrillPage1}));
  EXPECT_EQ(s.game.state.level, 2);
  EXPECT_EQ(s.game.state.level_maximum, 0);
  EXPECT_EQ(s.game.state.score, 0);
  EXPECT_EQ(s.game.state.player_name, "Ed");
  EXPECT_EQ(s.game.state.letter_pace, 100);
  EXPECT_EQ(s.game.state.word_pace, 500);
}

TEST(TitlePrompt, OnlySpaceOrIMoveOn) {
  struct Case {
    const char* keys;
    Screen next;
  };
  for (const Case& c : {Case{"x ", Screen::kLevelMenu}, Case{"qI", Screen::kInstructions},
                        Case{"i", Screen::kInstructions}}) {
    Scenario s;
    s.host.after_ms(1).type(c.keys);
    EXPECT_EQ(s.step(Screen::kTitlePrompt), c.next) << c.keys;
    EXPECT_EQ(s.row(24), "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS");
    EXPECT_EQ(s.beeps(), 0);
  }
}

TEST(TitlePrompt, DiscardsKeysTypedBefore) {
  Scenario s;
  s.host.type(" ");  // typed during the title
  s.host.after_ms(2).type("i");
  EXPECT_EQ(s.step(Screen::kTitlePrompt), Screen::kInstructions);
}

}  // namespace
}  // namespace kc::test
