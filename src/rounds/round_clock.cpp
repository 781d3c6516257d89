/*
 * Measures a round by the seconds digits alone, so start comes before the first reading and the
 * count is true only within 60 seconds of it.
 */
#include "rounds/round_clock.h"

#include <stdexcept>

namespace kc {

namespace {

// The two digits at `at`, read by hand: a round reads the seconds at every step.
int two_digit_field(const std::string& time_of_day, std::size_t at) {
  const auto digit = [&time_of_day](std::size_t i) {
    // The length is tested before the digit is read, so a short text throws too.
    if (i >= time_of_day.size() || time_of_day[i] < '0' || time_of_day[i] > '9') {
      throw std::invalid_argument("not a time of day: \"" + time_of_day + "\"");
    }
    return time_of_day[i] - '0';
  };
  return digit(at) * 10 + digit(at + 1);
}

}  // namespace

int hours_field(const std::string& time_of_day) {
  return two_digit_field(time_of_day, 0);
}
int seconds_field(const std::string& time_of_day) {
  return two_digit_field(time_of_day, 6);
}

void RoundClock::start(Console& console) {
  start_second_ = seconds_field(console.time_of_day());
}

int RoundClock::elapsed(Console& console) const {
  int elapsed = seconds_field(console.time_of_day()) - start_second_;
  // Started at second 50 and read at 10, -40 becomes 20.
  if (elapsed < 0) elapsed += 60;
  return elapsed;
}

int RoundClock::elapsed_showing_remaining(Console& console) const {
  const int seconds = elapsed(console);
  console.locate(kRow, kColumn);
  // Not held at zero: 32 elapsed seconds show -2.
  console.print_number(static_cast<float>(kRoundSeconds - seconds));
  console.print_line("seconds remain. ");
  return seconds;
}

}  // namespace kc
