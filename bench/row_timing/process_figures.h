#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kc::bench {

// The processor time this process has used, user and system, in seconds.
double cpu_seconds();
// Times the process gave up the processor of its own accord: one per sleep, so one per
// wake-up.
long sleeps();
std::int64_t steady_us();

// One thread's processor time and turns on a processor so far.
struct ThreadSample {
  pid_t tid = 0;
  pid_t process = 0;  // the sampled process, or one it started (the game's sound process)
  std::string name;   // the thread's own name (comm), as `top -H` shows it
  std::uint64_t run_ns = 0;
  std::uint64_t slices = 0;
};
// The processor time and the number of turns on a processor of all of a process's threads,
// from the scheduler's own accounting, which counts every wake-up however short, and each
// thread's own.
struct SchedSample {
  bool ok = false;
  std::uint64_t run_ns = 0;
  std::uint64_t slices = 0;
  std::int64_t at_us = 0;
  std::vector<ThreadSample> threads;
};
SchedSample sched_sample(pid_t pid);

// `count` busy processes at this one's priority, ended with it at the latest.
std::vector<pid_t> start_load(int count);
void stop_load(const std::vector<pid_t>& busy);

}  // namespace kc::bench
