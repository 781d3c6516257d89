/*
 * Runs a bare loop that waits for each 20 ms moment and writes a small frame, then turns samples
 * of processor time into per-row figures and report lines. A FloorBeside runs the loop without end
 * in a child process, while floor_rows can also be called directly for a set number of rows. The
 * reporting half divides the difference between two samples by the rows that fit in the time
 * between them, so its figures compare across runs of different length.
 */
#include "row_timing/floor_beside.h"

#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "floor_wait.h"

namespace kc::bench {
namespace {

// Sleeps to `at`, or waits for it in a poll of the terminal and a pipe.
void wait_until(const timespec& at, FloorBeside::Wait wait, int pipe_fd) {
  if (wait == FloorBeside::Wait::kSleep) {
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    return;
  }
  ppoll_until(at, pipe_fd, STDIN_FILENO);
}

int wait_and_write_forever(FloorBeside::Wait wait) {
  // The terminal as the game sets it (no echo, no line discipline) and the same 1 ns of
  // timer slack.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    cfmakeraw(&modes);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  return floor_rows(wait, -1);
}

}  // namespace

int floor_rows(FloorBeside::Wait wait, long rows) {
  // The write end stays open during the loop as well: were it closed, a poll of the read end would
  // report a hang-up at once instead of waiting.
  int signal_pipe[2] = {-1, -1};  // as the game's signal pipe: never written
  if (pipe(signal_pipe) != 0) return 1;
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  for (long row = 0; rows < 0 || row < rows; ++row) {
    // Each moment is reckoned from the previous one, not from the time of waking, so a late
    // wake-up doesn't push back the rows after it.
    advance(at, FloorBeside::kRowUs * 1'000);
    wait_until(at, wait, signal_pipe[0]);
    // The frame that moves one letter down a row.
    const char frame[] = "\x1B[23;41H \x1B[24;41HX";
    if (write(STDOUT_FILENO, frame, sizeof frame - 1) < 0) return 1;
  }
  close(signal_pipe[0]);
  close(signal_pipe[1]);
  return 0;
}

FloorBeside::FloorBeside(test::TerminalSize size, Wait wait)
    : child_([wait] { return wait_and_write_forever(wait); }, size) {}

double us_per_row(const SchedSample& from, const SchedSample& to) {
  const std::int64_t elapsed_us = to.at_us - from.at_us;
  // A failed sample or an empty span gives 0.0, which also keeps the division below from a zero
  // row count.
  if (!from.ok || !to.ok || elapsed_us <= 0) return 0.0;
  const double rows = static_cast<double>(elapsed_us) / FloorBeside::kRowUs;
  // For example, 10 s is 500 rows, so 50,000,000 ns of running is 50,000 us, or 100 us a row.
  return static_cast<double>(to.run_ns - from.run_ns) / 1000.0 / rows;
}

void print_threads(std::FILE* out, const SchedSample& from, const SchedSample& to) {
  const std::int64_t elapsed_us = to.at_us - from.at_us;
  if (!from.ok || !to.ok || elapsed_us <= 0) return;
  const double rows = static_cast<double>(elapsed_us) / FloorBeside::kRowUs;
  // Goes by the later sample, so a thread that ended before it gets no line.
  for (const ThreadSample& thread : to.threads) {
    std::uint64_t run_ns = thread.run_ns;
    std::uint64_t slices = thread.slices;
    for (const ThreadSample& before : from.threads) {
      if (before.tid != thread.tid) continue;
      run_ns -= before.run_ns;
      slices -= before.slices;
    }
    const bool apart = thread.process != to.threads.front().process;
    std::fprintf(out, "    thread %d (%s%s): %.1f us, %.2f turns on a processor\n",
                 static_cast<int>(thread.tid), thread.name.c_str(),
                 apart ? ", in a process it started" : "",
                 static_cast<double>(run_ns) / 1000.0 / rows, static_cast<double>(slices) / rows);
  }
}

// Takes a copy because it sorts: print_games still needs the timed game first after calling this.
double median_of(std::vector<double> figures) {
  if (figures.empty()) return 0.0;
  std::sort(figures.begin(), figures.end());
  const std::size_t middle = figures.size() / 2;
  // Sorted figures 1, 2, 3, 4 have middle 2, giving (2 + 3) / 2 = 2.5.
  return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

void print_games(std::FILE* out, const std::vector<double>& game_us) {
  if (game_us.size() == 1) {
    std::fprintf(out, "  the game %.1f us\n", game_us[0]);
    return;
  }
  std::fprintf(out, "  %zu games side by side: median %.1f us (", game_us.size(),
               median_of(game_us));
  for (std::size_t i = 0; i < game_us.size(); ++i) {
    std::fprintf(out, "%s%.1f", i == 0 ? "the timed one " : ", ", game_us[i]);
  }
  std::fprintf(out, "); the game below is their median\n");
}

void print_floors(std::FILE* out, const char* kind, const std::vector<double>& floor_us,
                  double game_us) {
  // With no floors there is no least or most to dereference below.
  if (floor_us.empty()) return;
  const double median = median_of(floor_us);
  const auto [least, most] = std::minmax_element(floor_us.begin(), floor_us.end());
  std::fprintf(out, "  %zu %s: median %.1f us (%.1f to %.1f): the game %.2fx that\n",
               floor_us.size(), kind, median, *least, *most, median > 0 ? game_us / median : 0.0);
}

}  // namespace kc::bench
