/*
 * Turns microsecond waits into the timeouts the system's polls take; a negative wait has no limit.
 */
#include "terminal/deadline_wait.h"

#include <climits>
#include <ctime>

namespace kc {

int poll_timeout_ms(std::int64_t timeout_us) {
  if (timeout_us < 0) return -1;
  // 1 gives 1 ms, 1'001 gives 2; 0 stays 0.
  const std::int64_t ms = (timeout_us + 999) / 1'000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

int poll_for_us(pollfd* fds, nfds_t count, std::int64_t timeout_us) {
#ifdef KC_HAVE_PPOLL
  if (timeout_us < 0) return ppoll(fds, count, nullptr, nullptr);
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(timeout_us / 1'000'000);
  // Must stay below one second: 2'500'000 us splits into 2 s and 500'000'000 ns.
  timeout.tv_nsec = static_cast<long>(timeout_us % 1'000'000 * 1'000);
  return ppoll(fds, count, &timeout, nullptr);
#else
  return poll(fds, count, poll_timeout_ms(timeout_us));
#endif
}

}  // namespace kc
