/*
 * Reads what the operating system has counted for processes, and supplies processor load to
 * measure under. The readings for the calling process are running totals, so a caller subtracts an
 * earlier one from a later one to get the figure for a stretch of work. The scheduler sample
 * instead adds up the threads of a given process and of those it started. The load is a set of
 * forked children, and the pids returned at its start are needed to end it.
 */
#include "row_timing/process_figures.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/process_tree.h"

namespace kc::bench {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Seconds and microseconds are summed apart: 1 s + 0 s and 700000 us + 600000 us give 1 + 1.3 =
  // 2.3.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long sleeps() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

std::int64_t steady_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SchedSample sched_sample(pid_t pid) {
  SchedSample sample;
  sample.at_us = steady_us();
  // The process's threads and those of the processes it started: the game's sound plays in
  // one of its own.
  for (const std::filesystem::path& task : test::thread_folders(pid)) {
    std::FILE* stat = std::fopen((task / "schedstat").c_str(), "r");
    // A thread may end between the listing and this open; it is then left out of the sums.
    if (stat == nullptr) continue;
    unsigned long long run = 0, waited = 0, slices = 0;
    if (std::fscanf(stat, "%llu %llu %llu", &run, &waited, &slices) == 3) {
      sample.ok = true;
      sample.run_ns += run;
      sample.slices += slices;
      ThreadSample thread;
      thread.tid = static_cast<pid_t>(std::stol(task.filename().string()));
      // The process is two levels above the thread: /proc/7/task/9 gives thread 9 of process 7.
      thread.process =
          static_cast<pid_t>(std::stol(task.parent_path().parent_path().filename().string()));
      thread.run_ns = run;
      thread.slices = slices;
      if (std::FILE* comm = std::fopen((task / "comm").c_str(), "r")) {
        char name[32] = {};
        if (std::fgets(name, sizeof name, comm) != nullptr) {
          thread.name = name;
          while (!thread.name.empty() && thread.name.back() == '\n') thread.name.pop_back();
        }
        std::fclose(comm);
      }
      sample.threads.push_back(thread);
    }
    std::fclose(stat);
  }
  return sample;
}

std::vector<pid_t> start_load(int count) {
  std::vector<pid_t> busy;
  const pid_t benchmark = getpid();
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);      // never outlives the benchmark
      if (getppid() != benchmark) _exit(0);  // it ended before the line above
      // volatile keeps the loop's work from being optimised away.
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    if (pid > 0) busy.push_back(pid);
  }
  return busy;
}

void stop_load(const std::vector<pid_t>& busy) {
  // All are killed before the first wait, so none spins on while another is reaped.
  for (pid_t pid : busy) kill(pid, SIGKILL);
  for (pid_t pid : busy) waitpid(pid, nullptr, 0);
}

}  // namespace kc::bench
