#include "terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <system_error>

#include "terminal/curses_api.h"
#include "terminal/terminal_frame.h"

namespace kc {
namespace {

constexpr int kCursorHidden = 0;
constexpr int kCursorThin = 1;
constexpr int kCursorBlock = 2;
constexpr char32_t kNoGlyph = 0xFFFFFFFF;

std::int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

void put_cell(int y, int x, char32_t glyph, short pair) {
  wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, A_NORMAL, pair, nullptr);
  // The bottom-right cell of the terminal reports an error although it is drawn.
  mvadd_wch(y, x, &cell);
}

bool same_cursor(const ScreenModel::Cursor& a, const ScreenModel::Cursor& b) {
  return a.row == b.row && a.column == b.column && a.visible == b.visible &&
         a.first_line == b.first_line && a.last_line == b.last_line;
}

bool same_row(const ScreenModel& a, const ScreenModel& b, int row) {
  return a.row_cells(row) == b.row_cells(row);
}

}  // namespace

TerminalHost::TerminalHost(std::unique_ptr<AudioSink> sink) : sink_(std::move(sink)) {
  signals_.watch_window_changes();
}

TerminalHost::~TerminalHost() {
  restore();
}

void TerminalHost::restore() {
  if (restored_) return;
  restored_ = true;
  sink_->stop();
  curses_.restore();
}

std::int64_t TerminalHost::now_us() {
  return monotonic_us();
}

double TerminalHost::seconds_since_midnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ts.tv_nsec) / 1e9;
}

void TerminalHost::check_quit() const {
  if (const int s = signals_.quit_signal(); s != 0) throw QuitRequested{s};
  if (hung_up_) throw QuitRequested{SIGHUP};
}

void TerminalHost::tick_audio() {
  sink_->tick(now_us());
}

void TerminalHost::present(const ScreenModel& screen) {
  check_quit();
  tick_audio();
  if (shown_ && shown_->version() == screen.version() && !full_redraw_) return;
  const bool cursor_changed = !shown_ || !same_cursor(shown_->cursor(), screen.cursor());
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (!shown_ || shown_->width() != screen.width() || !same_row(*shown_, screen, row)) {
      dirty_rows_.set(static_cast<std::size_t>(row - 1));
    }
  }
  shown_ = screen;
  // Text printed again as it was, such as a clock whose seconds have not moved, changes
  // nothing on the terminal: curses is not even asked to look.
  if (dirty_rows_.none() && !cursor_changed && !full_redraw_) return;
  draw();
}

void TerminalHost::draw() {
  if (!shown_) return;
  const FrameLayout layout = layout_frame(LINES, COLS);
  if (!layout.fits) {
    draw_too_small();
    return;
  }
  if (full_redraw_) {
    // After a resize the terminal may have moved or reflowed what it showed: paint it anew.
    erase();
    clearok(stdscr, TRUE);
    dirty_rows_.set();
    // Matches no glyph, so that every cell is drawn.
    for (TerminalRow& cells : drawn_) cells.fill(kNoGlyph);
    full_redraw_ = false;
  }
  const short pair = curses_.colour() ? kGreyOnBlack : 0;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (!dirty_rows_.test(static_cast<std::size_t>(row - 1))) continue;
    const TerminalRow cells = terminal_row(*shown_, row, curses_.utf8());
    TerminalRow& drawn = drawn_[static_cast<std::size_t>(row - 1)];
    const auto changed = changed_cells(drawn, cells);
    for (int x = 0; x < FrameLayout::kColumns; ++x) {
      if (changed.test(static_cast<std::size_t>(x))) {
        put_cell(layout.top + row - 1, layout.left + x, cells[x], pair);
      }
    }
    drawn = cells;
  }
  dirty_rows_.reset();
  draw_cursor(layout.top, layout.left);
  refresh();
}

void TerminalHost::draw_cursor(int top, int left) {
  const ScreenModel::Cursor& cursor = shown_->cursor();
  // A cursor of half the cell's height or more is the block; below that, the underline.
  const int mode = !cursor.visible                             ? kCursorHidden
                   : cursor.last_line - cursor.first_line >= 3 ? kCursorBlock
                                                               : kCursorThin;
  if (mode != cursor_mode_) {
    // A terminal without the very visible cursor still shows the normal one.
    if (curs_set(mode) == ERR && mode == kCursorBlock) curs_set(kCursorThin);
    cursor_mode_ = mode;
  }
  move(top + cursor.row - 1, left + terminal_column_of(*shown_, cursor.column));
}

void TerminalHost::draw_too_small() {
  if (!full_redraw_) return;  // already showing the notice for this size
  full_redraw_ = false;
  erase();
  clearok(stdscr, TRUE);
  const std::vector<std::string> lines = too_small_message(LINES, COLS);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), COLS - left);
  }
  if (cursor_mode_ != kCursorHidden) {
    curs_set(kCursorHidden);
    cursor_mode_ = kCursorHidden;
  }
  refresh();
}

void TerminalHost::on_resize() {
  full_redraw_ = true;
  draw();
}

void TerminalHost::read_input() {
  input_drained_ = true;
  for (;;) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      on_resize();
      continue;
    }
    decoder_.feed(kind == KEY_CODE_YES ? CursesInput::key_code(static_cast<int>(ch))
                                       : CursesInput::character(static_cast<char32_t>(ch)),
                  pending_);
  }
  decoder_.end_of_input(pending_);
}

std::vector<PcKey> TerminalHost::take_keys() {
  check_quit();
  read_input();
  tick_audio();
  std::vector<PcKey> keys;
  keys.swap(pending_);
  return keys;
}

bool TerminalHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  for (;;) {
    check_quit();
    if (!pending_.empty()) return true;
    // Curses is asked again only when the terminal has sent something since it was last
    // emptied, or a signal came: each asking costs a system call, and a timed row would
    // otherwise ask three times for one wake-up.
    if (!input_drained_) {
      read_input();
      if (!pending_.empty()) return true;
    }
    tick_audio();
    if (deadline_us && now_us() >= *deadline_us) return false;
    block(deadline_us, true);
  }
}

void TerminalHost::sleep_until(std::int64_t deadline_us) {
  for (;;) {
    check_quit();
    tick_audio();
    if (now_us() >= deadline_us) return;
    block(deadline_us, false);
  }
}

void TerminalHost::block(std::optional<std::int64_t> wake_us, bool watch_input) {
  if (const auto bell = sink_->next_tick_us(); bell && (!wake_us || *bell < *wake_us)) {
    wake_us = bell;
  }
  timespec timeout{};
  timespec* timeout_pointer = nullptr;
  if (wake_us) {
    // Recomputed from the absolute moment at every call, so early wake-ups never add up.
    const std::int64_t left_us = std::max<std::int64_t>(0, *wake_us - now_us());
    timeout.tv_sec = static_cast<time_t>(left_us / 1'000'000);
    timeout.tv_nsec = static_cast<long>(left_us % 1'000'000 * 1'000);
    timeout_pointer = &timeout;
  }
  pollfd fds[2] = {{signals_.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  const nfds_t count = watch_input ? 2 : 1;
  const int ready = ppoll(fds, count, timeout_pointer, nullptr);
  // Whatever woke the wait may have brought input, unless the time simply ran out while the
  // input was watched.
  if (ready != 0 || !watch_input) input_drained_ = false;
  if (ready < 0) {
    if (errno == EINTR) return;
    throw std::system_error(errno, std::generic_category(), "waiting for the terminal");
  }
  if (fds[0].revents != 0) {
    signals_.drain();
    // A window-size change: curses reports it as a key, which redraws the screen.
    if (!watch_input) read_input();
  }
  if (watch_input && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
}

void TerminalHost::sound(const Tone& tone, std::int64_t start_us) {
  sink_->play(tone, start_us);
  tick_audio();
}

}  // namespace kc
