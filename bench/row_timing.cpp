// How exactly the terminal host keeps the game's pace, and what the pace costs. Runs the
// console on the real terminal host inside a pseudo-terminal with no keys, as a round does:
// rows of 80, 40 and 8 polls (Beginning, Intermediate and Advanced letters) with one small
// redraw per row, then a long wait for a key. Prints each row's length against its budget
// (median and worst) and the processor time used. A plain program rather than a
// microbenchmark: the figures are of whole seconds of real time.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal_host.h"

namespace {

using kc::Console;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct RowFigures {
  int budget = 0;
  int rows = 0;
  double median_error_percent = 0;
  double worst_error_percent = 0;
  double median_length_ms = 0;
  double cpu_percent = 0;
};

// `rows` rows of `budget` polls, each after printing a character one row further down, as
// a falling letter does.
RowFigures run_rows(Console& console, int budget, int rows) {
  const std::int64_t target_us = budget * Console::kPollPeriodUs;
  std::vector<double> errors;
  std::vector<double> lengths;
  console.poll_run(budget);  // starts the schedule; not measured
  std::int64_t previous = console.host().now_us();
  const double cpu_start = cpu_seconds();
  const std::int64_t wall_start = previous;
  for (int i = 0; i < rows; ++i) {
    const int row = 2 + i % 20;
    console.print_at(row == 2 ? 21 : row - 1, 40, " ");
    console.print_at(row, 40, "X");
    const Console::PollRun run = console.poll_run(budget);
    const std::int64_t now = console.host().now_us();
    if (!run.key.empty()) std::fprintf(stderr, "a key came in: the figures are off\n");
    const double length = static_cast<double>(now - previous);
    lengths.push_back(length / 1000.0);
    errors.push_back(std::abs(length - static_cast<double>(target_us)) * 100.0 /
                     static_cast<double>(target_us));
    previous = now;
  }
  const double cpu = cpu_seconds() - cpu_start;
  const double wall = static_cast<double>(previous - wall_start) / 1e6;
  std::sort(errors.begin(), errors.end());
  std::sort(lengths.begin(), lengths.end());
  return RowFigures{budget,
                    rows,
                    errors[errors.size() / 2],
                    errors.back(),
                    lengths[lengths.size() / 2],
                    cpu * 100.0 / wall};
}

int run_child(int report_fd) {
  std::FILE* report = fdopen(report_fd, "w");
  kc::TerminalHost host;
  Console console(host);
  console.play_tune("MB");  // no tune holds the game, as in a round
  console.clear();
  console.hide_cursor();
  // Beginning rows for 30 seconds, then Intermediate and Advanced ones for about 10 each.
  const RowFigures figures[] = {run_rows(console, 80, 150), run_rows(console, 40, 100),
                                run_rows(console, 8, 500)};
  const double wait_cpu_start = cpu_seconds();
  const std::int64_t wait_start = host.now_us();
  const bool key = host.wait_for_key(wait_start + 10'000'000);
  const double wait_cpu = cpu_seconds() - wait_cpu_start;
  const double wait_wall = static_cast<double>(host.now_us() - wait_start) / 1e6;
  host.restore();

  std::fprintf(report, "poll period %lld us\n", static_cast<long long>(Console::kPollPeriodUs));
  std::fprintf(report, "%-7s %5s %12s %14s %14s %10s\n", "budget", "rows", "row target",
               "median error", "worst error", "CPU");
  for (const RowFigures& f : figures) {
    std::fprintf(report, "%-7d %5d %9.1f ms %12.3f %% %12.3f %% %8.4f %%   (median row %.3f ms)\n",
                 f.budget, f.rows, f.budget * Console::kPollPeriodUs / 1000.0,
                 f.median_error_percent, f.worst_error_percent, f.cpu_percent, f.median_length_ms);
  }
  std::fprintf(report, "wait for a key, no key: %.2f s, CPU %.4f %% (%.3f ms)%s\n", wait_wall,
               wait_cpu * 100.0 / wait_wall, wait_cpu * 1000.0, key ? " (a key came in!)" : "");
  std::fclose(report);
  return 0;
}

}  // namespace

int main() {
  int report[2];
  if (pipe(report) != 0) return 1;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    close(report[0]);
    if (std::getenv("TERM") == nullptr) setenv("TERM", "xterm-256color", 1);
    try {
      return run_child(report[1]);
    } catch (const std::exception& error) {
      dprintf(report[1], "failed: %s\n", error.what());
      return 1;
    }
  }
  close(report[1]);
  std::fprintf(stderr, "running for about a minute...\n");
  // Reads everything the terminal shows, as a terminal would, so the child never blocks.
  std::string figures;
  pollfd fds[2] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}};
  bool report_open = true;
  for (;;) {
    if (poll(fds, report_open ? 2 : 1, -1) < 0 && errno != EINTR) break;
    char buffer[4096];
    if (fds[0].revents != 0 && read(master, buffer, sizeof buffer) <= 0) break;
    if (report_open && fds[1].revents != 0) {
      const ssize_t n = read(report[0], buffer, sizeof buffer);
      if (n <= 0) {
        report_open = false;
      } else {
        figures.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n <= 0) break;
    figures.append(buffer, static_cast<std::size_t>(n));
  }
  std::fputs(figures.c_str(), stdout);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
