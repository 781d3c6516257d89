/*
 * Plays a round through the game's own code and works out how long each row lasted against its
 * target. The TimingHost notes the moves of the falling copy while the round runs, and processor
 * time, sleeps and terminal writes are read before and after it. The moves then become rows, and
 * the differences become the round's costs. The round's frames must pass through that same
 * TimingHost, or there are no moves to turn into rows.
 */
#include "row_timing/round_figures.h"

#include "content/content.h"
#include "game/game.h"
#include "game/layout.h"
#include "rounds/rounds.h"
#include "row_timing/process_figures.h"
#include "support/process_io.h"

namespace kc::bench {
namespace {

// A pause between rounds, longer than the console's catch-up window, so each round's
// schedule starts afresh as it does after the wait for a key on the screen before it.
constexpr std::int64_t kBetweenRoundsUs = 400'000;

// Indexed by the value of RowKind, so the order here must follow the enum.
constexpr const char* kKindNames[kRowKinds] = {"warm-up", "first", "middle", "last"};

// Takes a copy because it sorts. An even count gives the upper of the two middle values: 1, 2, 3,
// 4 gives 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename T>
std::vector<double> as_doubles(const std::vector<T>& values) {
  return {values.begin(), values.end()};
}

}  // namespace

const char* round_name(RoundType type) {
  return type == RoundType::kLetters ? "letters" : "words";
}

const char* kind_name(RowKind kind) {
  return kKindNames[static_cast<int>(kind)];
}

int row_budget(RoundType type, const SkillPaces& skill, std::size_t index) {
  if (type == RoundType::kWords) return word_row_polls(skill.word_pace);
  // The index is capped, so all rows after the warm-up get the same budget.
  return letter_row_polls(skill.letter_pace,
                          static_cast<int>(std::min<std::size_t>(index, kLetterWarmUpRows)));
}

RoundFigures play_round(Console& console, TimingHost& timing, RoundType type,
                        const SkillPaces& skill) {
  Game game(console);
  GameState& st = game.state;
  st.level = 1;
  st.level_key_count = static_cast<float>(content::key_threshold(1));
  st.player_name = "Bench";
  st.set_skill(skill.skill);

  timing.sleep_until(timing.now_us() + kBetweenRoundsUs);
  // Only a letter round's copies are called out: a word's would need the whole word.
  const bool letters = type == RoundType::kLetters;
  timing.watch_column(letters ? kLetterFallColumn : kWordFallColumn, letters);
  // The counters are read after the pause and the clock after the counters, so neither the pause
  // nor these readings add to the round's length.
  const double cpu_start = cpu_seconds();
  const long sleeps_start = sleeps();
  const long writes_start = test::write_calls();
  const std::int64_t start = timing.now_us();
  const Screen next = type == RoundType::kLetters ? show_letter_round(game) : show_word_round(game);
  const std::int64_t end = timing.now_us();
  const double cpu = cpu_seconds() - cpu_start;
  const long wakeups = sleeps() - sleeps_start;
  // A negative first count is passed on as -1 instead of giving a meaningless difference.
  const long writes = writes_start < 0 ? -1 : test::write_calls() - writes_start;
  timing.stop_watching();

  RoundFigures f;
  f.type = type;
  f.skill = &skill;
  // Only the results screen of the round's own type counts as an end by the clock.
  f.ended_by_clock =
      next == (type == RoundType::kLetters ? Screen::kLetterResults : Screen::kWordResults);
  f.length_s = static_cast<double>(end - start) / 1e6;
  f.cpu_ms = cpu * 1000.0;
  f.cpu_percent = cpu * 100.0 / f.length_s;
  f.wakeups = wakeups;
  f.writes = writes;
  f.median_draw_us = median(as_doubles(timing.draw_ns())) / 1000.0;
  f.median_draw_bytes = median(as_doubles(timing.draw_bytes()));
  for (std::uint64_t b : timing.draw_bytes()) {
    f.worst_draw_bytes = std::max(f.worst_draw_bytes, static_cast<double>(b));
  }
  const auto& moves = timing.moves();
  std::int64_t targets = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // With moves at 1000 and 101500 us and a target of 100000 us, the first row is 100500 us long,
    // 0.5 % off.
    Row row;
    row.marker = moves[i].row;
    row.start_us = moves[i].at_us;
    // The round ends at the boundary of its last row, when it reads the clock again.
    row.length_us = (i + 1 < moves.size() ? moves[i + 1].at_us : end) - row.start_us;
    row.handed_length_us =
        (i + 1 < moves.size() ? moves[i + 1].handed_us : end) - moves[i].handed_us;
    row.target_us = row_budget(type, skill, i) * Console::kPollPeriodUs;
    // The warm-up test comes first, so a letter round's early rows are warm-up rows wherever the
    // copy stands, and do not mix with the first, middle or last rows.
    row.kind = type == RoundType::kLetters && i < kLetterWarmUpRows ? RowKind::kWarmUp
               : row.marker == kMarkerRow                           ? RowKind::kLast
               : row.marker == kFirstFallRow                        ? RowKind::kFirst
                                                                    : RowKind::kMiddle;
    targets += row.target_us;
    f.rows.push_back(row);
  }
  // Counted from the first move, not from the round's start, so the time before the first copy
  // shows is left out. The rows follow each other without gaps, so this is the sum of their
  // errors: +500 and -300 us give +200 us.
  if (!moves.empty()) f.drift_us = (end - moves.front().at_us) - targets;
  return f;
}

}  // namespace kc::bench
