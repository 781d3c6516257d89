#include "row_timing/timing_host.h"

#include <time.h>
#include <unistd.h>

#include "game/layout.h"

namespace kc::bench {
namespace {

// The drawing is timed on the monotonic clock, which is read without a system call: the
// thread's processor-time clock costs one, two a frame that the game itself never makes,
// and their price went into the processor time a row that this program reports. The median
// drawing is the same either way, since the host does not wait while it draws.
std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int falling_row(const ScreenModel& screen, int column) {
  // The stored cells rather than at(): the column is the round's own, and this runs at every
  // frame of it.
  const auto cell = [&screen, column](int row) {
    return screen.row_cells(row)[static_cast<std::size_t>(column - 1)];
  };
  for (int row = kFirstFallRow; row < kMarkerRow; ++row) {
    if (cell(row) != ScreenModel::kBlank) return row;
  }
  const bool left_the_top = cell(1) == ScreenModel::kBlank;
  return left_the_top && cell(kMarkerRow) != ScreenModel::kBlank ? kMarkerRow : 0;
}

bool TimingHost::fall_rows_written(const ScreenModel& screen) {
  bool written = false;
  for (int row = 1; row <= kMarkerRow; ++row) {
    std::uint64_t& seen = seen_versions_[static_cast<std::size_t>(row - 1)];
    if (seen == screen.row_version(row)) continue;
    seen = screen.row_version(row);
    written = true;
  }
  return written;
}

void TimingHost::watch_column(int column, bool call_out) {
  column_ = column;
  call_out_ = call_out;
  seen_versions_.fill(kNotSeen);
  last_row_ = 0;
  moves_.clear();
  draw_ns_.clear();
  draw_bytes_.clear();
}

void TimingHost::present(const ScreenModel& screen) {
  const std::int64_t handed = inner_.now_us();
  const std::uint64_t bytes_before = inner_.bytes_written();
  const std::int64_t drawing_from = monotonic_ns();
  inner_.present(screen);
  const std::int64_t drawing_ns = monotonic_ns() - drawing_from;
  if (column_ == 0) return;
  const int row = fall_rows_written(screen) ? falling_row(screen, column_) : last_row_;
  if (row != 0 && row != last_row_) {
    if (call_out_ && caller_out_fd_ >= 0 && row == kFirstFallRow) {
      // A new copy at the top: its character stands in the column's first cell.
      const std::uint8_t shown = screen.row_cells(row)[static_cast<std::size_t>(column_ - 1)];
      static_cast<void>(write(caller_out_fd_, &shown, 1));
    }
    moves_.push_back({row, handed, inner_.now_us()});
    draw_ns_.push_back(drawing_ns);
    draw_bytes_.push_back(inner_.bytes_written() - bytes_before);
  }
  last_row_ = row;
}

}  // namespace kc::bench
