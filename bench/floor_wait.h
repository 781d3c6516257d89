#pragma once
// The two pieces of a floor's row, shared by the floor programs: the next absolute moment, and
// a wait for it that watches a terminal and a pipe as the game's wait does, with the timeout
// worked out from the moment just before the call.
#include <poll.h>

#include <ctime>

namespace kc::bench {

inline void advance(timespec& at, long ns) {
  at.tv_nsec += ns;
  while (at.tv_nsec >= 1'000'000'000) {
    at.tv_nsec -= 1'000'000'000;
    ++at.tv_sec;
  }
}

inline void ppoll_until(const timespec& at, int pipe_fd, int terminal_fd) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long left = (at.tv_sec - now.tv_sec) * 1'000'000'000L + (at.tv_nsec - now.tv_nsec);
  if (left < 0) left = 0;
  const timespec timeout{left / 1'000'000'000L, left % 1'000'000'000L};
  pollfd fds[2] = {{pipe_fd, POLLIN, 0}, {terminal_fd, POLLIN, 0}};
  ppoll(fds, 2, &timeout, nullptr);
}

}  // namespace kc::bench
