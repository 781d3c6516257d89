#include "sound_figures/thread_watch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace kc::bench {
namespace {

struct Task {
  std::uint64_t run_ns = 0;
  std::uint64_t slices = 0;
};

std::map<std::string, Task> tasks_of(pid_t pid) {
  std::map<std::string, Task> tasks;
  std::error_code error;
  const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(folder, error)) {
    std::ifstream stat(task.path() / "schedstat");
    Task t;
    std::uint64_t waited = 0;
    if (stat >> t.run_ns >> waited >> t.slices) tasks[task.path().filename()] = t;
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
    at = std::min(end, at + std::chrono::milliseconds(50));
    std::this_thread::sleep_until(at);
    const auto now = tasks_of(pid);
    if (static_cast<int>(now.size()) > figures.most_threads) {
      figures.most_threads = static_cast<int>(now.size());
    }
    for (const auto& [tid, task] : now) last[tid] = task;
  }
  for (const auto& [tid, task] : last) {
    const auto before = first.find(tid);
    const Task from = before == first.end() ? Task{} : before->second;
    figures.run_ns += task.run_ns - from.run_ns;
    figures.wake_ups += task.slices - from.slices;
  }
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return figures;
}

long peak_rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace kc::bench
