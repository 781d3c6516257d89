#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace kc::test {

struct TerminalSize {
  int lines = 30;
  int columns = 100;
};

// A child process on a fresh pseudo-terminal of its own, as a terminal program runs: its
// standard input, output and error are the terminal. The caller plays the terminal through
// master(): it must read what the child writes all along, since a terminal nobody reads
// fills up and stops its writer, and it types with type().
class PtyChild {
 public:
  // Forks. The child sets TERM to `term` (when empty, keeps the parent's, or xterm-256color
  // without one), runs `body` and ends with its result as the exit status, without the
  // parent's exit handlers or the output it had buffered.
  explicit PtyChild(const std::function<int()>& body, TerminalSize size = {},
                    const std::string& term = "");
  // Kills the child when it still runs, waits for it and closes the terminal.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  // Types the keys, as the player at the terminal.
  void type(std::string_view keys) const;
  void signal(int signal_number) const;
  // Waits for the child to end; its status as waitpid gives it (-1 when there was none).
  int wait();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
};

}  // namespace kc::test
