#pragma once
// The threads of a process and of every process it started, for the figures that must count
// all of a program's threads: the terminal game plays its sound in a process of its own.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace kc::test {

// `pid` and its descendants, `pid` first. The parent of each process is read from
// /proc/PID/stat (the kernel need not offer /proc/PID/task/TID/children).
inline std::vector<pid_t> process_tree(pid_t pid) {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The name in parentheses may hold blanks and parentheses itself: the state and the
    // parent follow the last one.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) children.emplace(parent, static_cast<pid_t>(std::stol(name)));
  }
  std::vector<pid_t> tree = {pid};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [from, to] = children.equal_range(tree[i]);
    for (auto it = from; it != to; ++it) tree.push_back(it->second);
  }
  return tree;
}

// The /proc/PID/task/TID folders of every thread of `pid` and of its descendants.
inline std::vector<std::filesystem::path> thread_folders(pid_t pid) {
  std::vector<std::filesystem::path> folders;
  for (const pid_t process : process_tree(pid)) {
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      folders.push_back(task.path());
    }
  }
  return folders;
}

}  // namespace kc::test
