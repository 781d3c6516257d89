/*
 * Works out what a process's threads cost from the growth of the kernel's per-thread counters, and
 * reads its memory figures from /proc. One snapshot, keyed by thread id, is taken at the start of
 * the stretch and more follow through it; the growth of each thread is then summed. The memory
 * readers share one line parser and keep no state between calls.
 */
#include "sound_figures/thread_watch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "support/process_tree.h"

namespace kc::bench {
namespace {

struct Task {
  std::uint64_t run_ns = 0;
  std::uint64_t slices = 0;
};

// Every thread of the game, its sound process's too.
std::map<std::string, Task> tasks_of(pid_t pid) {
  std::map<std::string, Task> tasks;
  for (const auto& task : test::thread_folders(pid)) {
    std::ifstream stat(task / "schedstat");
    Task t;
    std::uint64_t waited = 0;
    // A thread that ends before this read is left out; zeros entered here would overwrite its last
    // good reading in watch_threads.
    if (stat >> t.run_ns >> waited >> t.slices) tasks[task.filename()] = t;
  }
  return tasks;
}

}  // namespace

ThreadFigures watch_threads(pid_t pid, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
  const std::map<std::string, Task> first = tasks_of(pid);
  std::map<std::string, Task> last = first;
  ThreadFigures figures;
  for (auto at = start; at < end;) {
    // Steps from the planned moment, so the time a look takes does not add up; the last step is
    // cut short: 0.12 s is looked at after 50, 100 and 120 ms.
    at = std::min(end, at + std::chrono::milliseconds(50));
    std::this_thread::sleep_until(at);
    const auto now = tasks_of(pid);
    if (static_cast<int>(now.size()) > figures.most_threads) {
      figures.most_threads = static_cast<int>(now.size());
    }
    // Merged, not replaced, so a thread that has ended keeps its last reading.
    for (const auto& [tid, task] : now) last[tid] = task;
  }
  for (const auto& [tid, task] : last) {
    const auto before = first.find(tid);
    // A thread absent from the first snapshot counts from zero.
    const Task from = before == first.end() ? Task{} : before->second;
    figures.run_ns += task.run_ns - from.run_ns;
    figures.wake_ups += task.slices - from.slices;
  }
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return figures;
}

namespace {

// A "Name:   123 kB" line's number, from one of a process's /proc files; 0 when missing.
long kib_field(pid_t pid, const char* file, const std::string& name) {
  std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(lines, line);) {
    // The colon in `name` keeps "Pss:" from matching "Pss_Anon:"; stol skips the padding and stops
    // at the unit, so "VmHWM:   5120 kB" gives 5120.
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
  }
  return 0;
}

}  // namespace

long peak_rss_kib(pid_t pid) {
  return kib_field(pid, "status", "VmHWM:");
}

long proportional_kib(pid_t pid) {
  return kib_field(pid, "smaps_rollup", "Pss:");
}

}  // namespace kc::bench
