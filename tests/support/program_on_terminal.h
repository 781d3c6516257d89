#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_child.h"

namespace kc::test {

// A program (the game, say) on a pseudo-terminal of its own, started in `folder` with that
// folder as its home and runtime folder, no X display, and the sound server at
// `pulse_server`. What it draws is read all along on a thread, as a terminal would, so that
// it never waits for room on the terminal; a C-locale program's question whether the terminal
// decodes UTF-8 is answered yes. Killed when the object goes.
class ProgramOnTerminal {
 public:
  ProgramOnTerminal(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    const std::string& pulse_server);
  ~ProgramOnTerminal();
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool started() const { return child_.started(); }
  pid_t pid() const { return child_.pid(); }
  void type(const std::string& keys) const { child_.type(keys); }
  // Waits (at most 40 s, as long as a slow machine may take) for `text` to be drawn after
  // what was waited for before; false when it never was.
  bool wait_for(const std::string& text);

 private:
  void read_all();

  PtyChild child_;
  std::mutex mutex_;
  std::condition_variable drawn_;
  std::string output_;
  std::size_t seen_ = 0;
  std::thread reader_;
};

}  // namespace kc::test
