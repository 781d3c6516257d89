/*
 * Passes each frame on to the terminal host and measures the clock, the thread's processor time
 * and the bytes sent around that call. While a column is watched, a frame that puts the copy on a
 * new row adds one entry to each of three parallel lists, which a new watch empties.
 */
#include "row_timing/timing_host.h"

#include <time.h>

#include "game/layout.h"

namespace kc::bench {
namespace {

std::int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int falling_row(const ScreenModel& screen, int column) {
  for (int row = kFirstFallRow; row < kMarkerRow; ++row) {
    if (screen.at(row, column) != ScreenModel::kBlank) return row;
  }
  const bool left_the_top = screen.at(1, column) == ScreenModel::kBlank;
  return left_the_top && screen.at(kMarkerRow, column) != ScreenModel::kBlank ? kMarkerRow : 0;
}

void TimingHost::watch_column(int column) {
  column_ = column;
  last_row_ = 0;
  moves_.clear();
  draw_cpu_ns_.clear();
  draw_bytes_.clear();
}

void TimingHost::present(const ScreenModel& screen) {
  const std::int64_t handed = inner_.now_us();
  const std::uint64_t bytes_before = inner_.bytes_written();
  const std::int64_t cpu_before = thread_cpu_ns();
  inner_.present(screen);
  const std::int64_t cpu = thread_cpu_ns() - cpu_before;
  if (column_ == 0) return;
  const int row = falling_row(screen, column_);
  if (row != 0 && row != last_row_) {
    moves_.push_back({row, handed, inner_.now_us()});
    draw_cpu_ns_.push_back(cpu);
    draw_bytes_.push_back(inner_.bytes_written() - bytes_before);
  }
  // A frame without a copy stores 0 here, so a next copy first seen on the same row still counts
  // as a move.
  last_row_ = row;
}

}  // namespace kc::bench
