#include "rounds/round_clock.h"

namespace kc {

int hours_field(const std::string& time_of_day) {
  return std::stoi(time_of_day.substr(0, 2));
}
int seconds_field(const std::string& time_of_day) {
  return std::stoi(time_of_day.substr(6, 2));
}

void RoundClock::start(Console& console) {
  start_second_ = seconds_field(console.time_of_day());
}

int RoundClock::elapsed(Console& console) const {
  int elapsed = seconds_field(console.time_of_day()) - start_second_;
  if (elapsed < 0) elapsed += 60;
  return elapsed;
}

int RoundClock::elapsed_showing_remaining(Console& console) const {
  const int seconds = elapsed(console);
  console.locate(kRow, kColumn);
  console.print_number(static_cast<float>(kRoundSeconds - seconds));
  console.print_line("seconds remain. ");
  return seconds;
}

}  // namespace kc
