#include "terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef KC_HAVE_TIMER_SLACK
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include "audio/machine_clock.h"
#include "terminal/curses_api.h"
#include "terminal/deadline_wait.h"
#include "terminal/key_strings.h"
#include "terminal/terminal_frame.h"

namespace kc {
namespace {

// A cursor of half the cell's height or more is the block; below that, the underline.
CursorLook look_of(const ScreenModel::Cursor& cursor) {
  if (!cursor.visible) return CursorLook::kHidden;
  return cursor.last_line - cursor.first_line >= 3 ? CursorLook::kBlock : CursorLook::kThin;
}

TextEncoding encoding_of(const CursesSession& curses) {
  if (curses.utf8()) return TextEncoding::kUtf8;
  return curses.reads_bytes() ? TextEncoding::kLatin1 : TextEncoding::kLocale;
}

}  // namespace

TerminalHost::TerminalHost(const SinkMaker& make_sink)
    : output_(read_terminal_caps(), encoding_of(curses_), curses_.users_colours()),
      sink_(make_sink([this] { output_.ring_bell(); })),
      decoder_(read_key_strings(), encoding_of(curses_)) {
  signals_.watch_window_changes();
  signals_.watch_continue();
  // Ctrl+Z leaves the shell the terminal's own cursor and colours, as the end does.
  suspend_.install(output_.restore_sequence());
  // A crash leaves the shell a usable terminal too, before the program dies.
  crash_.install(output_.rescue_sequence(), curses_.saved_modes());
  output_.take_colours();
#ifdef KC_HAVE_TIMER_SLACK
  // The rounds wake every few milliseconds on a schedule: the kernel may otherwise add its
  // default slack of 50 microseconds to each wake-up, and more on a busy machine. Where there
  // is no such setting the system's own slack stays (macOS gathers nearby timers on purpose).
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
  // The screen stays blank, with no cursor, until the game draws its first frame.
  output_.set_cursor(CursorLook::kHidden);
  send();
}

TerminalHost::~TerminalHost() {
  restore();
}

void TerminalHost::restore() {
  if (restored_) return;
  restored_ = true;
  sink_->stop();
  output_.restore_cursor();
  send();
  crash_.remove();
  curses_.restore();
}

std::int64_t TerminalHost::now_us() {
  return monotonic_us();
}

double TerminalHost::seconds_since_midnight() {
  return local_seconds_since_midnight();
}

void TerminalHost::check_quit() const {
  if (const int s = signals_.quit_signal(); s != 0) throw QuitRequested{s};
  if (hung_up_) throw QuitRequested{SIGHUP};
}

void TerminalHost::tick_audio() {
  sink_->tick(now_us());
  // A bell rung just now goes out at once, not with the next frame, which may be far off.
  if (!output_.pending().empty()) send();
}

void TerminalHost::send() {
  if (!output_.flush(STDOUT_FILENO)) hung_up_ = true;
}

void TerminalHost::present(const ScreenModel& screen) {
  check_quit();
  tick_audio();
  if (shown_ && shown_->version() == screen.version() && !full_redraw_) return;
  // A screen cleared whole clears the terminal too, not only the cells that differ: whatever
  // put the terminal out of step with what was drawn is gone by the next screen.
  if (shown_ && shown_->clears() != screen.clears()) full_redraw_ = true;
  // Only the rows written since are copied: in a round, two or three of the 25.
  keep_up(shown_, screen);
  draw();
}

void TerminalHost::draw() {
  if (!shown_) return;
  output_.set_size(LINES, COLS);
  const FrameLayout layout = layout_frame(LINES, COLS);
  if (!layout.fits) {
    draw_too_small();
    return;
  }
  if (full_redraw_) {
    // After a resize the terminal may have moved or reflowed what it showed: paint it anew.
    output_.forget_cursor();
    output_.clear_screen();
    paint_margin(layout);
    forget_frame(drawn_);
    marked_ = {};
    full_redraw_ = false;
  }
  const CursorLook look = look_of(shown_->cursor());
  const bool marks = output_.marks_cursor_cell();
  // Hidden before the cells change, so that it never flickers across them.
  if (look == CursorLook::kHidden || marks) output_.set_cursor(CursorLook::kHidden);
  diff_frame(*shown_, drawn_, changes_);
  with_short_gaps_written(changes_, drawn_, writes_);
  output_.put_cells(writes_, layout.top, layout.left);
  if (marks) {
    mark_cursor(layout, look);
  } else if (look != CursorLook::kHidden) {
    draw_cursor(layout, look);
  }
  send();
}

void TerminalHost::paint_margin(const FrameLayout& layout) {
  if (output_.clears_to_black()) return;
  for (int y = 0; y < LINES; ++y) {
    if (!layout.fits || y < layout.top || y >= layout.top + FrameLayout::kRows) {
      output_.paint_black(y, 0, COLS);
      continue;
    }
    output_.paint_black(y, 0, layout.left);
    const int right = layout.left + FrameLayout::kColumns;
    output_.paint_black(y, right, COLS - right);
  }
}

void TerminalHost::draw_cursor(const FrameLayout& layout, CursorLook look) {
  const ScreenModel::Cursor& cursor = shown_->cursor();
  output_.move_to(layout.top + cursor.row - 1,
                  layout.left + terminal_column_of(*shown_, cursor.column));
  output_.set_cursor(look);
}

void TerminalHost::mark_cursor(const FrameLayout& layout, CursorLook look) {
  const ScreenModel::Cursor& cursor = shown_->cursor();
  MarkedCell now;
  const int column = terminal_column_of(*shown_, cursor.column);
  if (look != CursorLook::kHidden && column < FrameLayout::kColumns) now = {cursor.row - 1, column};
  if (marked_.row >= 0 && (marked_.row != now.row || marked_.column != now.column)) {
    output_.move_to(layout.top + marked_.row, layout.left + marked_.column);
    output_.put(drawn_.cells[marked_.row][marked_.column]);
  }
  // Marked again at every frame: a change of the cell itself has just written it plain.
  if (now.row >= 0) {
    output_.move_to(layout.top + now.row, layout.left + now.column);
    output_.put_marked(drawn_.cells[now.row][now.column], look);
  }
  marked_ = now;
}

void TerminalHost::draw_too_small() {
  if (!full_redraw_) return;  // already showing the notice for this size
  full_redraw_ = false;
  output_.forget_cursor();
  output_.set_cursor(CursorLook::kHidden);
  output_.clear_screen();
  paint_margin(FrameLayout{});
  const std::vector<std::string> lines = too_small_message(LINES, COLS);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
    const std::size_t room = static_cast<std::size_t>(COLS - left);
    output_.move_to(top + static_cast<int>(i), left);
    output_.put_text(lines[i].substr(0, room));
  }
  send();
}

void TerminalHost::on_resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    // Curses' picture of the terminal takes the new size too, for what it still writes (the
    // end's restore, the return from a suspension); LINES and COLS follow it.
    resizeterm(size.ws_row, size.ws_col);
  }
  full_redraw_ = true;
  draw();
}

bool TerminalHost::found_nothing_just_now() {
  return input_drained_ && now_us() - drained_at_us_ < kStillDrainedUs;
}

void TerminalHost::hand_over_decoded() {
  if (decoded_.empty()) return;
  // While the notice of a too small terminal stands, the player cannot see the screen the
  // keys would act on: they are dropped, not typed blind.
  if (layout_frame(LINES, COLS).fits) {
    pending_.insert(pending_.end(), decoded_.begin(), decoded_.end());
  }
  decoded_.clear();
}

void TerminalHost::read_terminal() {
  // The terminal never makes a read wait (curses_session.h): it returns what has come, or
  // nothing. One read takes everything a wait found unless it fills the buffer.
  char bytes[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), now_us(), decoded_);
      hand_over_decoded();
      if (static_cast<std::size_t>(n) < sizeof bytes) break;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      input_drained_ = false;  // whatever there is waits for the next look
      return;
    }
    // An error is the terminal gone (EIO once it has hung up). Nothing read is not: the
    // terminal drops what was typed when Ctrl+C or Ctrl+Z comes, even between a wait that
    // saw it and the read; a terminal that has really gone says so at the next wait.
    if (n < 0) hung_up_ = true;
    break;
  }
  input_drained_ = true;
  drained_at_us_ = now_us();
}

void TerminalHost::settle_held_keys() {
  decoder_.time_passes(now_us(), decoded_);
  hand_over_decoded();
}

std::vector<PcKey> TerminalHost::take_keys() {
  check_quit();
  if (!found_nothing_just_now()) read_terminal();
  settle_held_keys();
  tick_audio();
  std::vector<PcKey> keys;
  keys.swap(pending_);
  return keys;
}

bool TerminalHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  for (;;) {
    check_quit();
    if (!pending_.empty()) return true;
    tick_audio();
    if (deadline_us && now_us() >= *deadline_us) return false;
    block(deadline_us);
  }
}

void TerminalHost::sleep_until(std::int64_t deadline_us) {
  for (;;) {
    check_quit();
    tick_audio();
    if (now_us() >= deadline_us) return;
    // Input is read as it comes: the wait would wake again at once for it.
    block(deadline_us);
  }
}

void TerminalHost::block(std::optional<std::int64_t> wake_us) {
  // Woken for the sound's next moment too, and for the moment a held ESC is taken as typed.
  for (const std::optional<std::int64_t> also : {sink_->next_tick_us(), decoder_.deadline_us()}) {
    if (also && (!wake_us || *also < *wake_us)) wake_us = also;
  }
  pollfd fds[2] = {{signals_.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  // The poll's own timeout, worked out from the absolute moment just before the call and
  // again after any early wake-up, so that nothing adds up; one system call a wait. To the
  // nanosecond where there is ppoll (with the slack set to 1 ns above, the wake-up comes
  // within a microsecond or two of the moment), in whole milliseconds elsewhere.
  const int ready = poll_until(fds, 2, wake_us, monotonic_us, poll_for_us);
  if (ready < 0) {
    input_drained_ = false;  // the wait said nothing of the terminal
    if (errno == EINTR) return;
    throw std::system_error(errno, std::generic_category(), "waiting for the terminal");
  }
  if (fds[0].revents != 0) {
    signals_.drain();
    // The new size before the keys that came with it: they act on the screen drawn for it.
    if (signals_.take_window_changed()) on_resize();
    if (signals_.take_continued()) {
      // Back from a suspension: the terminal shows what the shell left there, in the user's
      // colours.
      output_.take_colours();
      full_redraw_ = true;
      draw();
    }
  }
  // The keys are read here, as the wait says they have come, and never otherwise between
  // waits but for a look after a while without one (take_keys): a wait that ran out, or woke
  // for a signal alone, saw that nothing had come.
  if ((fds[1].revents & POLLIN) != 0) {
    read_terminal();
  } else {
    input_drained_ = true;
    drained_at_us_ = now_us();
  }
  if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
  settle_held_keys();
}

void TerminalHost::sound(const Tone& tone, std::int64_t start_us) {
  sink_->play(tone, start_us);
  tick_audio();
}

}  // namespace kc
