#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "game/skill.h"
#include "row_timing/timing_host.h"

namespace kc::bench {

enum class RoundType { kLetters, kWords };
const char* round_name(RoundType type);

// warm-up: the round's first rows, which the letter round slows; first: a character's or
// word's first row; last: its row on the bars, after which the next one is drawn.
enum class RowKind { kWarmUp, kFirst, kMiddle, kLast };
inline constexpr int kRowKinds = 4;
const char* kind_name(RowKind kind);

struct Row {
  RowKind kind = RowKind::kMiddle;
  int marker = 0;
  std::int64_t start_us = 0;
  std::int64_t length_us = 0;
  std::int64_t handed_length_us = 0;  // the same row between the moments the game handed over
  std::int64_t target_us = 0;
  double error_percent() const { return deviation(length_us); }
  double handed_error_percent() const { return deviation(handed_length_us); }
  double deviation(std::int64_t length) const {
    return std::abs(static_cast<double>(length - target_us)) * 100.0 /
           static_cast<double>(target_us);
  }
};

// The polls of the round's `index`-th row, by the rounds' own rules.
int row_budget(RoundType type, const SkillPaces& skill, std::size_t index);

struct RoundFigures {
  RoundType type = RoundType::kLetters;
  const SkillPaces* skill = nullptr;
  std::vector<Row> rows;
  double length_s = 0;
  double cpu_percent = 0;
  double cpu_ms = 0;
  long wakeups = 0;
  long writes = 0;
  // Of the frames that moved the copy: the host's drawing alone.
  double median_draw_us = 0;
  double median_draw_bytes = 0;
  double worst_draw_bytes = 0;
  std::int64_t drift_us = 0;
  bool ended_by_clock = true;
};

// Plays one round of level 1 with no keys and times its rows from the frames `timing` saw.
RoundFigures play_round(Console& console, TimingHost& timing, RoundType type,
                        const SkillPaces& skill);

struct Spread {
  std::size_t count = 0;
  double median_percent = 0;
  double worst_percent = 0;
  double median_length_ms = 0;
  std::size_t over_five = 0;        // rows more than 5 % off
  double worst_handed_percent = 0;  // counted from the moments the game handed over
};

// The spread of the rows that `keep` keeps.
template <typename Keep>
Spread spread(const std::vector<Row>& rows, Keep keep) {
  std::vector<double> errors;
  std::vector<double> lengths;
  Spread s;
  for (const Row& row : rows) {
    if (!keep(row)) continue;
    errors.push_back(row.error_percent());
    lengths.push_back(static_cast<double>(row.length_us) / 1000.0);
    if (row.error_percent() > 5.0) ++s.over_five;
    s.worst_handed_percent = std::max(s.worst_handed_percent, row.handed_error_percent());
  }
  s.count = errors.size();
  if (errors.empty()) return s;
  std::sort(errors.begin(), errors.end());
  std::sort(lengths.begin(), lengths.end());
  s.median_percent = errors[errors.size() / 2];
  s.worst_percent = errors.back();
  s.median_length_ms = lengths[lengths.size() / 2];
  return s;
}

}  // namespace kc::bench
