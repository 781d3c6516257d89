#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rounds/letter_player.h"
#include "rounds/round_clock.h"

namespace kc::test {
namespace {

constexpr std::int64_t kPoll = Console::kPollPeriodUs;

struct PaceCase {
  Skill skill;
  std::int64_t row_polls;  // a normal row; the first character's rows 2 and 3 take 3 and 2 times
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << paces_of(c.skill).name;
}

class LetterRoundRows : public ::testing::TestWithParam<PaceCase> {};

// The time from one move of the falling copy to the next is exactly that row's poll budget,
// whatever the keys struck meanwhile: a wrong key uses up one of the row's polls, and the
// arrow line of a hit does not eat into the next character's rows.
TEST_P(LetterRoundRows, LastTheirBudgetExactly) {
  const std::int64_t row = GetParam().row_polls * kPoll;
  Scenario s;
  set_up_level(s.game.state, 1, GetParam().skill);
  s.host.set_time_of_day(10 * 3600 + 7);
  LetterPlayer player(s, {{"zz", 6}, {"z*", 8}, {}, {std::string(1, kStrikeF1), 2}});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);
  ASSERT_EQ(player.characters.size(), 4u);
  ASSERT_EQ(s.game.state.error_count, 3) << "the wrong keys were struck inside the rows";
  const auto& first = player.characters[0].row_shown_us;
  const auto& second = player.characters[1].row_shown_us;
  const auto& third = player.characters[2].row_shown_us;
  const auto& fourth = player.characters[3].row_shown_us;

  EXPECT_EQ(first[3] - first[2], 3 * row);
  EXPECT_EQ(first[4] - first[3], 2 * row);
  for (int r = 4; r < 20; ++r) EXPECT_EQ(first[r + 1] - first[r], row) << "first, row " << r;
  EXPECT_EQ(second[2] - first[20], row) << "the row at the bars";
  for (int r = 2; r < 8; ++r) EXPECT_EQ(second[r + 1] - second[r], row) << "second, row " << r;
  EXPECT_EQ(second[9], -1) << "typed on row 8";
  // After a hit the next character is drawn at once, but its first row starts only when the
  // polls of the keys just taken have had their time, so it is shown that much longer.
  EXPECT_GE(third[3] - third[2], row);
  EXPECT_LE(third[3] - third[2], row + 2 * kPoll) << "two keys were taken on the row before";
  for (int r = 3; r < 20; ++r) EXPECT_EQ(third[r + 1] - third[r], row) << "third, row " << r;
  EXPECT_EQ(fourth[2] - third[20], row);
}

INSTANTIATE_TEST_SUITE_P(Skills, LetterRoundRows,
                         ::testing::Values(PaceCase{Skill::kBeginning, 80},
                                           PaceCase{Skill::kIntermediate, 40},
                                           PaceCase{Skill::kAdvanced, 8}),
                         [](const auto& param_info) {
                           return std::string(paces_of(param_info.param.skill).name);
                         });

// The fields the round seeds its draws with and counts its seconds on.
TEST(LetterRoundClock, ReadsTheHoursAndSecondsFieldsOfTheTimeOfDay) {
  const struct {
    const char* text;
    int hours, seconds;
  } cases[] = {{"00:00:00", 0, 0}, {"09:05:07", 9, 7}, {"23:59:59", 23, 59}, {"12:34:50", 12, 50}};
  for (const auto& c : cases) {
    EXPECT_EQ(hours_field(c.text), c.hours) << c.text;
    EXPECT_EQ(seconds_field(c.text), c.seconds) << c.text;
  }
  // Not a time of day: a fault of the caller, said as such rather than read as a number.
  for (const char* text : {"", "12:34", "12:34:5", "ab:cd:ef", "12:34: 5"}) {
    EXPECT_THROW(seconds_field(text), std::invalid_argument) << '"' << text << '"';
  }
  EXPECT_THROW(hours_field("x2:00:00"), std::invalid_argument);
}

TEST(LetterRoundClock, CountsAcrossTheTurnOfAMinute) {
  Scenario s;
  set_up_level(s.game.state, 1, Skill::kAdvanced);
  s.host.set_time_of_day(10 * 3600 + 50);  // starts at 10:00:50
  LetterPlayer player(s, {});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);

  struct Shown {
    const char* time;
    const char* text;
  };
  const Shown expected[] = {{"10:00:50", " 30 seconds remain."},
                            {"10:00:59", " 21 seconds remain."},
                            {"10:01:00", " 20 seconds remain."},
                            {"10:01:11", " 9 seconds remain."},
                            {"10:01:19", " 1 seconds remain."}};
  for (const Shown& e : expected) {
    int frames = 0;
    for (const auto& [text, time] : player.remaining_shown) {
      if (time != e.time) continue;
      ++frames;
      EXPECT_EQ(text, e.text) << "at " << e.time;
    }
    EXPECT_GT(frames, 0) << "no frame at " << e.time;
  }
  for (const auto& [text, time] : player.remaining_shown) {
    EXPECT_NE(text, " 0 seconds remain.") << "a frame after the end, at " << time;
  }
}

TEST(LetterRoundClock, EndsAtTheFirstStepThatFindsThirtySeconds) {
  Scenario s;
  set_up_level(s.game.state, 1, Skill::kBeginning);
  s.host.set_time_of_day(10 * 3600 + 7);
  LetterPlayer player(s, {});
  EXPECT_EQ(s.step(Screen::kLetterRound), Screen::kLetterResults);

  ASSERT_FALSE(player.remaining_shown.empty());
  EXPECT_EQ(player.remaining_shown.back(),
            std::make_pair(std::string(" 1 seconds remain."), std::string("10:00:36")));
  // One row later the clock says 37: the round ends there and draws nothing else.
  EXPECT_EQ(s.host.clock_us() - player.last_frame_us, 80 * kPoll);
  EXPECT_EQ(s.console.time_of_day(), "10:00:37");
  EXPECT_EQ(s.row(5, 60), " 0 seconds remain.");
  const char falling = static_cast<char>(s.cell(20, 36));
  ASSERT_LT(player.last_marker_row, 20);
  EXPECT_EQ(LetterPlayer::marker_row(s.console.screen(), falling), player.last_marker_row);
  EXPECT_EQ(s.cell(player.last_marker_row + 1, 36), ' ') << "the copy did not move on";
  EXPECT_EQ(player.characters.back().ch, falling);
}

}  // namespace
}  // namespace kc::test
