// What the kernel alone charges a program that wakes every 20 ms, as a round's rows do: a
// bare timed sleep, and one followed by the 18-byte write of a frame (the floor a round is
// set against); a poll of the terminal and the signal pipe with a relative timeout; the
// host's wait (an absolute timer in that poll); and with it the look for keys and the
// 18-byte write of a frame that moves one letter to a pseudo-terminal. The difference between these
// figures and the row timing's "us of CPU a row" is what the game and the host themselves cost.
//
//   keycascade_wake_floor [rows]
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "floor_wait.h"

namespace {

std::int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

enum class Wake { kSleep, kSleepWrite, kRelativePoll, kHostWait, kHostWaitLookWrite };

double cpu_us_per_row(Wake wake, int rows, int terminal, int timer, int pipe_fd) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  const std::int64_t start = thread_cpu_ns();
  for (int i = 0; i < rows; ++i) {
    kc::bench::advance(at, 20'000'000);
    if (wake == Wake::kSleep || wake == Wake::kSleepWrite) {
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      const char frame[] = "\x1B[23;97H \x1B[24;97HX";
      if (wake == Wake::kSleepWrite && write(terminal, frame, sizeof frame - 1) < 0) return -1;
      continue;
    }
    if (wake == Wake::kRelativePoll) {
      kc::bench::ppoll_until(at, pipe_fd, terminal);
      continue;
    }
    itimerspec due{};
    due.it_value = at;
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr);
    pollfd fds[3] = {{pipe_fd, POLLIN, 0}, {terminal, POLLIN, 0}, {timer, POLLIN, 0}};
    ppoll(fds, 3, nullptr, nullptr);
    if (wake == Wake::kHostWaitLookWrite) {
      pollfd keys{terminal, POLLIN, 0};
      poll(&keys, 1, 0);
      const char frame[] = "\x1B[23;97H \x1B[24;97HX";
      if (write(terminal, frame, sizeof frame - 1) < 0) return -1;
    }
  }
  return static_cast<double>(thread_cpu_ns() - start) / 1000.0 / rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 1;
  // Reads what the "terminal" is sent, as a terminal would.
  std::thread([master] {
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
  }).detach();
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  int pipe_fds[2];
  if (timer < 0 || pipe(pipe_fds) != 0) return 1;
  std::printf("%d rows of 20 ms, processor time of the waking thread (%ld cores)\n", rows,
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  bare timed sleep                         %6.1f us a row\n",
              cpu_us_per_row(Wake::kSleep, rows, slave, timer, pipe_fds[0]));
  std::printf("  a timed sleep and the 18-byte write       %6.1f us a row\n",
              cpu_us_per_row(Wake::kSleepWrite, rows, slave, timer, pipe_fds[0]));
  std::printf("  a poll with a relative timeout           %6.1f us a row\n",
              cpu_us_per_row(Wake::kRelativePoll, rows, slave, timer, pipe_fds[0]));
  std::printf("  the host's wait (absolute timer, poll)   %6.1f us a row\n",
              cpu_us_per_row(Wake::kHostWait, rows, slave, timer, pipe_fds[0]));
  std::printf("  the host's wait, a look for keys, 18 bytes %4.1f us a row\n",
              cpu_us_per_row(Wake::kHostWaitLookWrite, rows, slave, timer, pipe_fds[0]));
  return 0;
}
