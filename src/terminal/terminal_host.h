#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "audio/audio_sink.h"
#include "console/host.h"
#include "terminal/crash_restore.h"
#include "terminal/curses_session.h"
#include "terminal/key_decoder.h"
#include "terminal/signal_pipe.h"
#include "terminal/suspend_restore.h"
#include "terminal/terminal_frame.h"
#include "terminal/terminal_output.h"

namespace kc {

// The console on a real terminal: the 80 x 25 screen centred in light grey on black on a
// terminal all black, the cursor in its PC shape, keys decoded to PC keys, beeps through an
// audio sink, and waits that use no processor time. Curses sets the terminal up and reads its
// description; the host reads the keys itself, as a wait finds they have come, and its decoder
// turns the bytes into PC keys, so that a key costs one read. The frames the host draws itself
// too, since it knows which cells changed: curses would compare the whole terminal at every
// frame, and send more. The terminal is restored when the host is destroyed, however the
// program ends.
class TerminalHost final : public Host {
 public:
  // Makes the sink that plays the sound, given the ring of this terminal's bell (a sink that
  // rings it does so through the host's own output, which alone writes to the terminal).
  using SinkMaker = std::function<std::unique_ptr<AudioSink>(std::function<void()> ring_bell)>;

  // Throws TerminalUnavailable when the terminal cannot be used. `make_sink` makes the sound
  // output (make_separate_audio_sink picks it, in a process of its own).
  explicit TerminalHost(const SinkMaker& make_sink);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Silences the sound and puts the terminal back now; the destructor does it otherwise.
  void restore();

  std::int64_t now_us() override;
  double seconds_since_midnight() override;
  void present(const ScreenModel& screen) override;
  std::vector<PcKey> take_keys() override;
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override;
  void sleep_until(std::int64_t deadline_us) override;
  void sound(const Tone& tone, std::int64_t start_us) override;

  // Bytes sent to the terminal so far, for the benchmarks.
  std::uint64_t bytes_written() const { return output_.bytes_written(); }

 private:
  void check_quit() const;
  // The terminal was found to have sent nothing so short a while ago that looking again
  // would tell nothing a player could notice.
  bool found_nothing_just_now();
  // Reads what the terminal has sent into the decoder.
  void read_terminal();
  // Takes a held ESC, or the start of a sequence, as typed once its moment has come.
  void settle_held_keys();
  // Moves the keys just decoded to those the game is handed.
  void hand_over_decoded();
  // Takes the terminal's new size, after a window-size signal, and draws anew.
  void on_resize();
  void draw();
  void draw_cursor(const FrameLayout& layout, CursorLook look);
  void mark_cursor(const FrameLayout& layout, CursorLook look);
  void draw_too_small();
  void paint_margin(const FrameLayout& layout);
  void send();
  // Sleeps until input, a signal, or the wake-up time, whichever is first, and also for the
  // audio sink's next moment and the decoder's; reads the input that woke it.
  void block(std::optional<std::int64_t> wake_us);
  void tick_audio();

  SignalPipe signals_;
  CursesSession curses_;
  SuspendRestore suspend_;
  CrashRestore crash_;
  TerminalOutput output_;
  std::unique_ptr<AudioSink> sink_;
  KeyDecoder decoder_;
  std::vector<PcKey> pending_;
  std::vector<PcKey> decoded_;        // keys just decoded, on their way to pending_
  std::optional<ScreenModel> shown_;  // what the terminal shows, or is to show once it fits
  FrameRows drawn_{};                 // the terminal cells of the area as last drawn
  // The cells that changed and the cells written for them, kept so that a frame allocates
  // nothing.
  std::vector<CellChange> changes_;
  std::vector<CellChange> writes_;
  // The cell marked as the cursor, within the area, where the terminal's own is not used
  // (TerminalOutput::marks_cursor_cell); row -1 when none is.
  struct MarkedCell {
    int row = -1;
    int column = 0;
  };
  MarkedCell marked_;
  bool full_redraw_ = true;
  bool hung_up_ = false;
  // Everything the terminal had sent was read when it was last looked at.
  bool input_drained_ = false;
  // When the terminal was last known to have sent nothing more: a read that took everything,
  // or a wait that ended with nothing from it.
  std::int64_t drained_at_us_ = 0;
  // A key that comes within this long of such a moment is handed over at the next look, as if
  // it had come that much later, which no player can tell. A round's row learns at the end of
  // its wait that nothing came, and would look again as the next row starts, tens of
  // microseconds later: that look, a system call a row, is saved. A wait sees a key at once,
  // so a round judges it the same.
  static constexpr std::int64_t kStillDrainedUs = 1'000;
  bool restored_ = false;
};

}  // namespace kc
