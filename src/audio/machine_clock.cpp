#include "audio/machine_clock.h"

#include <ctime>

namespace kc {

std::int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

double local_seconds_since_midnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // A round reads the time at every step: the local time of a second is worked out once,
  // and again at the next second, so a change of the clock or the zone shows within one.
  thread_local std::time_t second = -1;
  thread_local double whole_seconds = 0.0;
  if (ts.tv_sec != second) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    second = ts.tv_sec;
    whole_seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  }
  return whole_seconds + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace kc
