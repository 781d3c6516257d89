#pragma once
#include <poll.h>

#include <cstdint>
#include <optional>

namespace kc {

// Sleeps in `poll_us` until one of `fds` is ready or the clock `now_us` reaches `deadline_us`
// (without a deadline, until one is ready). The timeout is worked out afresh from the deadline
// before every poll: a poll that comes back before the deadline with nothing ready (a timeout
// the system rounded, a spurious wake-up) is followed by a poll for exactly the rest, and the
// time spent between the polls is never added on, so the wake-ups do not drift. One that
// comes back late ends the wait at once; the caller's next deadline is as absolute as this
// one, so that lateness is not carried on either.
//
// `now_us()` reads the monotonic clock in microseconds; `poll_us(fds, count, timeout_us)`
// polls like poll(2), with a timeout in microseconds, -1 for none. Returns what the last
// poll returned: above 0 when something is ready, 0 when the deadline has passed, below 0 on
// an error (errno says which; EINTR when a signal came, for the caller to look at).
template <typename Clock, typename Poll>
int poll_until(pollfd* fds, nfds_t count, std::optional<std::int64_t> deadline_us, Clock&& now_us,
               Poll&& poll_us) {
  for (;;) {
    std::int64_t timeout_us = -1;
    if (deadline_us) {
      const std::int64_t left = *deadline_us - now_us();
      timeout_us = left > 0 ? left : 0;
    }
    const int ready = poll_us(fds, count, timeout_us);
    if (ready != 0 || !deadline_us || timeout_us == 0) return ready;
    if (now_us() >= *deadline_us) return 0;
  }
}

// poll(2)'s timeout for a wait of `timeout_us` microseconds: rounded up to the millisecond, so
// that the poll never wakes before the moment (poll_until would only poll again, for less
// than a millisecond, and that one would come back at once: a busy loop). -1 stays -1.
int poll_timeout_ms(std::int64_t timeout_us);

// The system's poll with a timeout in microseconds: ppoll, to the nanosecond, where there is
// one; else poll, whose timeout is in whole milliseconds, so that a wake-up may come up to a
// millisecond after its moment (on top of the system's own lateness).
int poll_for_us(pollfd* fds, nfds_t count, std::int64_t timeout_us);

}  // namespace kc
