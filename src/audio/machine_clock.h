#pragma once
#include <cstdint>

namespace kc {

// The machine's clocks, read by the sound and by the hosts that run on a real machine. One
// monotonic timeline in microseconds, so that a host's deadlines and the start times the
// sound is given are on the same clock; and the local time of day, which the rounds are
// timed by.
std::int64_t monotonic_us();
double local_seconds_since_midnight();

}  // namespace kc
