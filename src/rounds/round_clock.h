#pragma once
#include <string>

#include "console/console.h"

namespace kc {

// The 30 seconds of a round, measured on the seconds field of the time of day. A negative
// difference gains 60, which handles the turn of a minute, an hour and midnight alike.
class RoundClock {
 public:
  static constexpr int kRoundSeconds = 30;
  static constexpr int kRow = 5;
  static constexpr int kColumn = 60;

  void start(Console& console);
  // Reads the clock and returns the elapsed seconds, showing the remaining ones at row 5,
  // column 60 with "seconds remain. " behind them.
  int elapsed_showing_remaining(Console& console) const;
  static bool is_over(int elapsed) { return elapsed >= kRoundSeconds; }

 private:
  int elapsed(Console& console) const;

  int start_second_ = 0;
};

// The fields of a "HH:MM:SS" time of day.
int hours_field(const std::string& time_of_day);
int seconds_field(const std::string& time_of_day);

}  // namespace kc
