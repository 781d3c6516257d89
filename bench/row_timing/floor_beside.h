#pragma once
#include <cstdio>
#include <memory>
#include <vector>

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

// The floor's own rows, `rows` of them (forever when negative), in the calling process on its
// terminal as it stands: run by the game's process in place of its rounds, what a process of
// the game's make costs a row apart from the game's own work.
int floor_rows(FloorBeside::Wait wait, long rows);

// A process's processor time for every 20 ms between two samples of it, all its threads.
double us_per_row(const SchedSample& from, const SchedSample& to);

// A line for each of a process's threads: its processor time and its turns on a processor
// for every 20 ms between two samples (a thread born between them counts from nothing), so
// that the sound's share of a row is seen apart from the game's own.
void print_threads(std::FILE* out, const SchedSample& from, const SchedSample& to);

// The middle of some figures (the mean of the two middle ones for an even count); 0 for none.
double median_of(std::vector<double> figures);

// One line: the game's processor time, or with games beside it each one's and their median,
// which the floors are set against.
void print_games(std::FILE* out, const std::vector<double>& game_us);

// One line: how many floors of a kind, their median and their range, and the game's
// processor time against that median.
void print_floors(std::FILE* out, const char* kind, const std::vector<double>& floor_us,
                  double game_us);

}  // namespace kc::bench
