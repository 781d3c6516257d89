#pragma once
#include <memory>

#include "row_timing/process_figures.h"
#include "support/pty_child.h"

namespace kc::bench {

// The floor a round's rows are set against, run beside the game in the same seconds: a
// program that only sleeps to each 20 ms moment and writes an 18-byte frame, on a
// pseudo-terminal of its own that this benchmark reads just as it reads the game's. Run
// after the game instead, the floor of a shared machine moves by half between runs; beside
// it, both see the same machine. A second kind waits as the game must, watching its terminal
// for keys and a pipe for signals while it sleeps to the moment: what waiting for keys adds.
class FloorBeside {
 public:
  static constexpr std::int64_t kRowUs = 20'000;
  enum class Wait { kSleep, kWatchingKeys };

  FloorBeside(test::TerminalSize size, Wait wait);
  bool started() const { return child_.started(); }
  // What the floor writes, to be read all along (a terminal nobody reads stops its writer).
  int master() const { return child_.master(); }
  pid_t pid() const { return child_.pid(); }

 private:
  test::PtyChild child_;
};

// A process's processor time for every 20 ms between two samples of it, all its threads.
double us_per_row(const SchedSample& from, const SchedSample& to);

}  // namespace kc::bench
