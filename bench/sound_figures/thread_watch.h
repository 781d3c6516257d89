#pragma once
#include <sys/types.h>

#include <cstdint>

namespace kc::bench {

// What all of a process's threads did over a stretch of time, from the scheduler's own
// accounting of each thread (/proc/PID/task/*/schedstat): processor time, and turns on a
// processor, which count every wake-up however short. Threads that start or end in the
// stretch count for the part of it they lived (an ending one's last 50 ms may be missed).
struct ThreadFigures {
  double seconds = 0;
  std::uint64_t run_ns = 0;
  std::uint64_t wake_ups = 0;
  int most_threads = 0;
  double cpu_percent() const {
    return seconds > 0 ? static_cast<double>(run_ns) / 1e7 / seconds : 0;
  }
  double wake_ups_a_second() const {
    return seconds > 0 ? static_cast<double>(wake_ups) / seconds : 0;
  }
};

// Watches `pid` for `seconds`, looking every 50 ms.
ThreadFigures watch_threads(pid_t pid, double seconds);

// The process's peak resident memory so far (VmHWM), in KiB; 0 when it cannot be read.
long peak_rss_kib(pid_t pid);
// Its memory now with each shared page divided among the processes that map it (Pss), in
// KiB: what a process and the one it forked hold together, where their peaks would count
// every shared page twice. 0 when it cannot be read.
long proportional_kib(pid_t pid);

}  // namespace kc::bench
