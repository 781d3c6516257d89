/*
 * Plays letter rounds against a scripted host and checks what they draw, score, count and sound,
 * and where they lead. In most tests a LetterPlayer watches the presented frames and strikes its
 * k-th move on the k-th character; it hooks itself to the host when constructed, so it has to
 * exist before the step into the round. The time of day fixes the random seed, which makes the
 * characters repeatable and lets some tests compare them with a second console seeded alike. A
 * round ends by F1, F2, Esc or when its time is up, and the tests then read the state and the
 * recorded sounds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "game/random_pick.h"
#include "rounds/letter_player.h"

namespace kc::test {
namespace {

// 10:00:07 seeds the generator with 7 x 10 = 70; the first characters at level 1 are then
// a, l, ; and j.
constexpr double kTenOhSeven = 10 * 3600 + 7;

class LetterRound : public ::testing::Test {
 protected:
  // The clock is set before a test steps into the round, because the round takes its seed from it.
  LetterRound() {
    set_up_level(s.game.state, 1, Skill::kBeginning);
    s.host.set_time_of_day(kTenOhSeven);
  }
  Scenario s;
};

TEST_F(LetterRound, DrawsItsScreenAndDropsTheMiddleCopy) {
  // A shape and a visibility unlike the ones expected at the end, so the checks on the cursor show
  // that the round changed both.
  s.console.set_cursor_shape(0, 7);
  s.console.show_cursor();
  std::optional<ScreenModel> first;
  s.host.on_present([&](const ScreenModel& screen, std::int64_t) {
    // Keeps the first frame alone: in later ones the copy has dropped further.
    if (!first) first = screen;
  });
  s.host.at_ms(100).press(kF1);
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);

  ASSERT_TRUE(first.has_value());
  const char c = static_cast<char>(first->at(20, 36));
  ASSERT_NE(c, ' ');
  // Nine cells from column 32 put the fifth, the blank, in column 36, the column of the falling
  // copy.
  EXPECT_EQ(cells(*first, 1, 32, 9), std::string(4, c) + " " + std::string(4, c));
  EXPECT_EQ(first->at(2, 36), c) << "the middle copy drops to row 2";
  // From column 29: six bars, a blank, the character in column 36, a blank and six bars, 15 cells
  // in all.
  EXPECT_EQ(cells(*first, 20, 29, 15), std::string("====== ") + c + " ======");
  EXPECT_EQ(row(*first, 3, 60), "LEVEL  1   LETTERS");
  EXPECT_EQ(row(*first, 5, 60), " 30 seconds remain.");
  EXPECT_EQ(row(*first, 23), "    Your score is 0 Ace and your maximimum is 0");
  EXPECT_EQ(row(*first, 24), "");
  EXPECT_EQ(row(*first, 25), "F1 for next page, F2 for last page, ESC for Menu.");
  const ScreenModel::Cursor& cursor = s.console.screen().cursor();
  EXPECT_FALSE(cursor.visible);
  EXPECT_EQ(cursor.first_line, 7);
  EXPECT_EQ(cursor.last_line, 7);
}

TEST_F(LetterRound, HeaderOfATwoDigitLevel) {
  set_up_level(s.game.state, 16, Skill::kBeginning);
  s.host.press(kF1);
  s.step(Screen::kLetterRound);
  // The number keeps its blanks on both sides, so the second digit moves LETTERS one column to the
  // right.
  EXPECT_EQ(s.row(3, 60), "LEVEL  16   LETTERS");
}

TEST_F(LetterRound, ALongNameWrapsItsStatusLineWithoutScrollingTheRound) {
  s.game.state.player_name = std::string(45, 'n');
  LetterPlayer player(s, {{"*"}, {"*"}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 3u);
  // The score text takes 20 columns and the name 45, which leaves 15. The 24 characters about the
  // maximum do not fit there and move to row 24 as a whole. The score is 4 after two hits worth 2
  // each.
  EXPECT_EQ(s.row(23), "    Your score is 4 " + std::string(45, 'n'));
  EXPECT_EQ(s.row(24), " and your maximimum is 4");
  EXPECT_EQ(s.cells(20, 29, 6), "======");
  EXPECT_EQ(s.row(3, 60), "LEVEL  1   LETTERS");
}

// A name of up to 79 keys may fill row 24 or run past it, where a line end, or a text that
// no longer fits, would scroll the round up by a row at every new character. The status line
// stops short of that, whatever the name's length.
TEST_F(LetterRound, NoNameIsLongEnoughToScrollTheRound) {
  // The text before the name takes 20 columns, so a name of 60 is the longest that fits on row 23.
  // Of these lengths 58 stays there and the others start row 24, where 79 reaches the last column
  // but one.
  for (std::size_t length : {58u, 61u, 70u, 79u}) {
    // A scenario of its own for each length, so that no score, clock or screen text carries over
    // from the length before.
    Scenario t;
    set_up_level(t.game.state, 1, Skill::kBeginning);
    t.host.set_time_of_day(kTenOhSeven);
    t.game.state.player_name = std::string(length, 'n');
    LetterPlayer player(t, {{"*"}, {"*"}, {"*"}, {std::string(1, kStrikeF1), 2}});
    EXPECT_EQ(t.step(Screen::kLetterRound), Screen::kLetterResults);
    ASSERT_EQ(player.characters.size(), 4u);
    EXPECT_EQ(t.row(3, 60), "LEVEL  1   LETTERS") << length;
    EXPECT_EQ(t.cells(20, 29, 6), "======") << length;
    EXPECT_EQ(t.row(25), "F1 for next page, F2 for last page, ESC for Menu.") << length;
    EXPECT_EQ(t.cell(24, 80), ' ') << length;
    EXPECT_EQ(t.cells(23, 1, 20), "    Your score is 6 ") << length;
    // A name that no longer fits behind the score starts row 24, as the console has it.
    const int name_row = length <= 60 ? 23 : 24;
    EXPECT_NE(t.row(name_row).find(std::string(length, 'n')), std::string::npos) << length;
  }
}

// The seed is the seconds within the minute times the hour; the minutes do not enter it.
struct SeedCase {
  const char* name;
  double time_of_day;
  int seed;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterRoundSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(LetterRoundSeed, IsSeededWithSecondsTimesHours) {
  Scenario s;
  set_up_level(s.game.state, 1, Skill::kAdvanced);
  s.host.set_time_of_day(GetParam().time_of_day);
  // Without moves every character falls through, and the round runs until its time is up.
  LetterPlayer player(s, {});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);

  // A generator in the same starting state, seeded with the expected value, draws the same.
  ScriptedHost host;
  Console reference(host);
  // Both generators must draw equally often from here on, since one extra draw would shift the
  // characters that follow.
  reference.seed_random(GetParam().seed);
  float last_pick = 0;
  ASSERT_GE(player.characters.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(player.characters[i].ch, content::key_character(draw_index(reference, last_pick, 8)))
        << "character " << i;
  }
}

// 23:59:59 gives 59 x 23 = 1357. A zero in either factor gives seed 0, whatever the other one is:
// 37 seconds in hour 0, or second 0 of hour 5.
INSTANTIATE_TEST_SUITE_P(Times, LetterRoundSeed,
                         ::testing::Values(SeedCase{"TenHoursSevenSeconds", 10 * 3600 + 7, 70},
                                           SeedCase{"HourZero", 0 * 3600 + 15 * 60 + 37, 0},
                                           SeedCase{"SecondZero", 5 * 3600 + 20 * 60 + 0, 0},
                                           SeedCase{"LastSecondOfTheDay", 23 * 3600 + 59 * 60 + 59,
                                                    1357}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LetterRound, FirstDrawDiffersFromTheLastPickOfTheScreenBefore) {
  ScriptedHost host;
  Console reference(host);
  // The seed the fixture's clock leads to, 7 x 10, so this console foretells the round's draws.
  reference.seed_random(70);
  float last_pick = 0;
  const int unhindered = draw_index(reference, last_pick, 8);
  const int redrawn = draw_index(reference, last_pick, 8);

  // The round's first draw now repeats the last pick, so it has to draw again and takes the
  // reference's second value. With seed 70 that means l in place of a.
  s.game.state.last_pick = static_cast<float>(unhindered);
  LetterPlayer player(s, {{std::string(1, kStrikeF1), 3}});
  s.step(Screen::kLetterRound);
  ASSERT_EQ(player.characters.size(), 1u);
  EXPECT_EQ(player.characters[0].ch, content::key_character(redrawn));
  EXPECT_EQ(s.game.state.last_pick, static_cast<float>(redrawn));
}

TEST_F(LetterRound, HitsAndMissesAndTheStatusLineAfterEach) {
  // The second move is empty, so its character falls through; the third waits for row 20, where
  // the copy has reached the bars.
  LetterPlayer player(s, {{"*", 5}, {"", 5}, {"*", 20}, {"*", 2}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);

  struct Expected {
    const char* status;
    int arrow_top;
  };
  // A status is read when its character appears and so shows the score up to the character before,
  // while arrow_top belongs to the character itself. The hit on the first therefore shows as 2 in
  // the second entry.
  const Expected expected[] = {
      {"    Your score is 0 Ace and your maximimum is 0", 5},  // hit on row 5
      {"    Your score is 2 Ace and your maximimum is 2", 0},  // falls through
      {"    Your score is 2 Ace and your maximimum is 2", 0},  // hit at the bars: no arrows
      {"    Your score is 4 Ace and your maximimum is 4", 2},  // hit on row 2
      {"    Your score is 6 Ace and your maximimum is 6", 0},  // F1
  };
  ASSERT_EQ(player.characters.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const auto& c = player.characters[k];
    EXPECT_EQ(c.status, expected[k].status) << "character " << k;
    EXPECT_EQ(c.arrow_top, expected[k].arrow_top) << "character " << k;
    EXPECT_EQ(c.copies, std::string(4, c.ch) + " " + std::string(4, c.ch)) << "character " << k;
  }
  EXPECT_EQ(s.game.state.score, 6);
  EXPECT_EQ(s.game.state.level_maximum, 6);
  EXPECT_EQ(s.game.state.error_count, 0);
  EXPECT_EQ(s.beeps(), 0);
  // One note, for the character that fell through; the three hits play none.
  EXPECT_EQ(s.notes(), std::vector<int>{1760});
}

TEST_F(LetterRound, TheMaximumFollowsTheScoreAtTheNextCharacter) {
  s.game.state.level_maximum = 6;
  LetterPlayer player(s, {{"*"}, {"*"}, {"*"}, {"*"}, {"*"}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 6u);
  // The characters appear with scores 0, 2, 4, 6, 8 and 10. The maximum stays at 6 until a score
  // passes it, first with the fifth character at 8.
  const float maxima[] = {6, 6, 6, 6, 8, 10};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(player.characters[k].level_maximum, maxima[k]) << "character " << k;
  }
  EXPECT_EQ(player.characters[5].status, "    Your score is 10 Ace and your maximimum is 10");

  // No key is queued for this step: without errors the results screen moves on without reading
  // one.
  s.step(Screen::kLetterResults);
  EXPECT_EQ(s.row(4), "You scored 10 and the maximum you have obtained on this level is 10 .");
}

TEST_F(LetterRound, AHitJustBeforeTimeUpStillRaisesTheMaximum) {
  // Every character is typed as soon as it has dropped a row, right up to the end.
  LetterPlayer player(s, std::vector<Move>(400, Move{"*", 3}));
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  // More than ten hits, so the round really was played up to its end.
  ASSERT_GT(s.game.state.score, 20);
  EXPECT_EQ(player.characters.back().score, s.game.state.score)
      << "the last character presented came after the last hit";
  // The maximum is brought up to date when a character appears, so the last hit counts because one
  // more character came after it.
  EXPECT_EQ(s.game.state.level_maximum, s.game.state.score);
}

// The keys of a case are struck together, and what is expected is the state once the next
// character has been left with F1.
struct WrongKeyCase {
  const char* name;
  std::string keys;  // struck on the first character, at row 5
  int errors;
  float score;
  std::size_t notes;  // 1 when the character fell through
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const WrongKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterRoundWrongKeys : public LetterRound,
                             public ::testing::WithParamInterface<WrongKeyCase> {};

TEST_P(LetterRoundWrongKeys, CountTheExpectedCharacter) {
  const WrongKeyCase& t = GetParam();
  LetterPlayer player(s, {{t.keys, 5}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 2u);
  const char expected = player.characters[0].ch;
  ASSERT_EQ(expected, 'a') << "the cases assume the first character is a letter";
  EXPECT_EQ(s.game.state.error_count, t.errors);
  // The list takes the character that was due, not the key that was struck: three times z against
  // a gives a, a, a.
  EXPECT_EQ(s.game.state.error_list.entries(), std::string(t.errors, expected));
  EXPECT_EQ(s.beeps(), t.errors);
  EXPECT_EQ(s.game.state.score, t.score);
  EXPECT_EQ(s.notes().size(), t.notes);
}

// A hit after wrong keys still earns its 2 points, and the character is gone before it can play
// the note. The two cases without a hit let it fall through, hence score 0 and one note. The other
// case of the right letter is an error too, and a cursor key counts once although it brings two
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterRoundWrongKeys,
    ::testing::Values(WrongKeyCase{"WrongThenRight", "z*", 1, 2, 0},
                      WrongKeyCase{"ThreeWrongThenRight", "zzz*", 3, 2, 0},
                      WrongKeyCase{"ThreeWrongAndNoHit", "zq;", 3, 0, 1},
                      WrongKeyCase{"OtherCase", "^", 1, 0, 1},
                      WrongKeyCase{"CursorKey", std::string(1, kStrikeCursorUp) + "*", 1, 2, 0},
                      WrongKeyCase{"F3", std::string(1, kStrikeF3) + "*", 1, 2, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct ExitCase {
  const char* name;
  char key;
  Screen next;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterRoundExits : public LetterRound, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LetterRoundExits, NeverBeepNorCountAndKeepTheValuesPlayed) {
  // The first character is hit for 2 points. On the second, z and the exit key arrive together, so
  // the error has to be counted before the round is left.
  LetterPlayer player(s, {{"*", 5}, {std::string("z") + GetParam().key, 5}});
  EXPECT_EQ(s.step(Screen::kLetterRound), GetParam().next);
  ASSERT_EQ(player.characters.size(), 2u);
  EXPECT_EQ(s.beeps(), 1) << "only the wrong key z beeps";
  EXPECT_EQ(s.game.state.error_count, 1);
  EXPECT_EQ(s.game.state.error_list.entries(), std::string(1, player.characters[1].ch));
  EXPECT_EQ(s.game.state.score, 2);
  // Already raised when the second character appeared, so leaving early loses nothing.
  EXPECT_EQ(s.game.state.level_maximum, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, LetterRoundExits,
                         ::testing::Values(ExitCase{"F1", kStrikeF1, Screen::kLetterResults},
                                           ExitCase{"F2", kStrikeF2, Screen::kLetterIntro},
                                           ExitCase{"Esc", kStrikeEsc, Screen::kLevelMenu}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LetterRound, F1BeforeAnyKeyLeavesTheMaximumAlone) {
  s.game.state.level_maximum = 12;
  s.game.state.score = 30;  // left over from an earlier round
  LetterPlayer player(s, {{std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  EXPECT_EQ(s.game.state.score, 0);
  // The score of 30 has to be cleared before it is compared with the maximum; the other way round
  // this would be 30.
  EXPECT_EQ(s.game.state.level_maximum, 12);
  EXPECT_TRUE(s.host.sounds().empty());

  s.step(Screen::kLetterResults);
  EXPECT_EQ(s.row(4), "You scored 0 and the maximum you have obtained on this level is 12 .");
}

TEST_F(LetterRound, ACharacterThatFallsThroughPlaysTheNoteAndCostsNothing) {
  LetterPlayer player(s, {{}, {}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 3u);
  EXPECT_NE(player.characters[1].ch, player.characters[0].ch);
  EXPECT_NE(player.characters[2].ch, player.characters[1].ch);
  EXPECT_EQ(s.notes(), (std::vector<int>{1760, 1760}));
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(s.game.state.error_count, 0);
  EXPECT_EQ(s.game.state.score, 0);
  // The note sounds when the copy leaves the bars, and the next character comes at once.
  const std::int64_t at_bars = player.characters[0].row_shown_us[20];
  ASSERT_GE(at_bars, 0);
  // The copy stays at the bars for 80 poll periods before the note starts.
  EXPECT_EQ(s.host.sounds()[0].start_us, at_bars + 80 * Console::kPollPeriodUs);
  // The next copy is on row 2 at the very moment the note starts, so the sound does not hold up
  // the round.
  EXPECT_EQ(player.characters[1].row_shown_us[2], s.host.sounds()[0].start_us);
}

// Plays `rounds` rounds one after the other at Advanced speed, touching no key.
std::vector<char> characters_drawn(int level, int rounds) {
  Scenario s;
  set_up_level(s.game.state, level, Skill::kAdvanced);
  // Seeds the first round with 13 x 9 = 117 and makes the draws the same in every run, so the
  // counts the tests rely on hold.
  s.host.set_time_of_day(9 * 3600 + 13);
  LetterPlayer player(s, {});
  // The rounds share one scenario and one player, which gathers their characters in a single list.
  for (int i = 0; i < rounds; ++i) s.step(Screen::kLetterRound);
  std::vector<char> drawn;
  for (const auto& c : player.characters) drawn.push_back(c.ch);
  return drawn;
}

TEST(LetterRoundDraws, LevelOneDrawsFromItsEightKeysNeverTwiceInARow) {
  const std::vector<char> drawn = characters_drawn(1, 4);
  // Enough draws, at least 25 for each key on average, for all eight to turn up.
  ASSERT_GT(drawn.size(), 200u);
  const std::string keys(content::key_string().substr(0, 8));
  std::set<char> seen;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NE(keys.find(drawn[i]), std::string::npos) << drawn[i];
    if (i > 0) {
      EXPECT_NE(drawn[i], drawn[i - 1]) << "at " << i;
    }
    seen.insert(drawn[i]);
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST(LetterRoundDraws, LevelSixteenNeverDrawsTheAmpersand) {
  // Level 16 has 69 keys to draw from, so it takes more rounds than level 1 to see each one; 700
  // draws give about ten for each.
  const std::vector<char> drawn = characters_drawn(16, 10);
  ASSERT_GT(drawn.size(), 700u);
  std::set<char> seen(drawn.begin(), drawn.end());
  EXPECT_EQ(seen.count('&'), 0u);
  EXPECT_EQ(seen.count('$'), 1u) << "the last key of the range is drawn";
  EXPECT_EQ(seen.size(), 69u);
}

TEST_F(LetterRound, WrongKeysSentWithAHitAllWaitThroughItsArrowFlash) {
  // The hit comes first and the 30 wrong keys queue up behind it at the same moment, before the
  // arrows are shown.
  const std::string hit_then_wrong = std::string(1, kFallingChar) + std::string(30, 'z');
  LetterPlayer player(s, {{hit_then_wrong}, {std::string(1, kStrikeF1), 10}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 2u);
  EXPECT_GT(player.characters[0].arrow_top, 0) << "the hit flashed its arrows";
  EXPECT_EQ(s.game.state.score, 2);
  EXPECT_EQ(s.game.state.error_count, 30);
  // The waiting keys are charged to the character that follows the hit, and none of the 30 is
  // lost.
  EXPECT_EQ(s.game.state.error_list.entries(), std::string(30, player.characters[1].ch));
}

TEST_F(LetterRound, MoreThanEightyWrongKeysKeepTheFirstEightyAndCountOn) {
  // Neither of the first two characters is hit, so 50 errors fall on the first and 35 on the
  // second, 85 in all.
  LetterPlayer player(
      s, {{std::string(50, 'z')}, {std::string(35, 'z')}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 3u);
  const char first = player.characters[0].ch;
  const char second = player.characters[1].ch;
  EXPECT_EQ(s.game.state.error_count, 85);
  EXPECT_EQ(s.beeps(), 85);
  // The list is full after 80 entries: all 50 of the first character and 30 of the second's 35.
  // The last five still beep and count.
  EXPECT_EQ(s.game.state.error_list.entries(), std::string(50, first) + std::string(30, second));

  // The time is absolute here, so it is taken from the clock the round has left behind; the extra
  // 100 ms bring Esc after the practice box has opened, as earlier keys are dropped.
  s.host.at_ms(s.host.clock_us() / 1000 + 100).press(kEsc);
  EXPECT_EQ(s.step(Screen::kLetterResults), Screen::kLevelMenu);
  EXPECT_EQ(s.row(5), "You made 85 error(s) Ace.");
  std::string listed = "Your error(s) were the letters ";
  for (int i = 0; i < 50; ++i) listed += std::string(1, first) + ",";
  for (int i = 0; i < 30; ++i) listed += std::string(1, second) + ",";
  // 31 characters of text and 80 entries of two characters each: 31 + 160 = 191, which fills rows
  // 7 and 8 and leaves 31 for row 9.
  ASSERT_EQ(listed.size(), 191u);
  EXPECT_EQ(s.row(7), listed.substr(0, 80));
  EXPECT_EQ(s.row(8), listed.substr(80, 80));
  EXPECT_EQ(s.row(9), listed.substr(160));
  EXPECT_EQ(s.row(10), "");
  // Even a full list ends above this line, which keeps its row.
  EXPECT_EQ(s.row(11), "If you would like to practice these letters, do so now.");
}

}  // namespace
}  // namespace kc::test
