#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/host.h"
#include "terminal/terminal_host.h"

namespace kc::bench {

// Where the falling copy stands in a frame: the first row from the top that shows something
// in its column (the rows it left are blanked), or the bars' row once it has reached them (the
// target there always shows it, so it counts only when the copy has left row 1); 0 when the
// frame shows no falling copy.
int falling_row(const ScreenModel& screen, int column);

// Hands everything to the terminal host, and notes the moments of each frame that moves the
// falling copy.
class TimingHost final : public Host {
 public:
  // A frame that moved the copy: when the game handed it over, and when it had been written
  // to the terminal.
  struct Move {
    int row = 0;
    std::int64_t handed_us = 0;
    std::int64_t at_us = 0;
  };

  explicit TimingHost(TerminalHost& inner) : inner_(inner) {}

  // Starts noting the moves of a copy that falls down `column`, from none. With `call_out`,
  // the character of each new copy (a byte) is also written to the caller-out (below).
  void watch_column(int column, bool call_out = false);
  // Where the new copies' characters go, so that a player outside can type them; -1 for
  // nowhere.
  void set_caller_out(int fd) { caller_out_fd_ = fd; }
  void stop_watching() { column_ = 0; }
  const std::vector<Move>& moves() const { return moves_; }
  // For each frame that moved the copy: the time the host took to draw it, and the bytes it
  // sent.
  const std::vector<std::int64_t>& draw_ns() const { return draw_ns_; }
  const std::vector<std::uint64_t>& draw_bytes() const { return draw_bytes_; }

  std::int64_t now_us() override { return inner_.now_us(); }
  double seconds_since_midnight() override { return inner_.seconds_since_midnight(); }
  void present(const ScreenModel& screen) override;
  std::vector<PcKey> take_keys() override { return inner_.take_keys(); }
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override {
    return inner_.wait_for_key(deadline_us);
  }
  void sleep_until(std::int64_t deadline_us) override { inner_.sleep_until(deadline_us); }
  void sound(const Tone& tone, std::int64_t start_us) override { inner_.sound(tone, start_us); }

 private:
  static constexpr std::uint64_t kNotSeen = ~std::uint64_t{0};

  // Whether a row the copy falls through was written since the last look: the copy is looked
  // for only then, so that this program's watching costs the round next to nothing (the
  // versions of 20 rows, rather than a cell of each).
  bool fall_rows_written(const ScreenModel& screen);

  TerminalHost& inner_;
  std::array<std::uint64_t, ScreenModel::kRows> seen_versions_{};
  int column_ = 0;
  int last_row_ = 0;
  bool call_out_ = false;
  int caller_out_fd_ = -1;
  std::vector<Move> moves_;
  std::vector<std::int64_t> draw_ns_;
  std::vector<std::uint64_t> draw_bytes_;
};

}  // namespace kc::bench
