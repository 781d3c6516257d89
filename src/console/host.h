#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "console/pc_key.h"
#include "console/screen_model.h"
#include "console/tone.h"

namespace kc {

// The player or a signal asked the program to end (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT and the
// other ending signals, the terminal went away, the window was closed). Thrown out of the host's
// calls, through the game, to main, which puts the display back; the game calls the host only
// between its steps, so a save under way has finished by then. Not a std::exception, so that no
// handler meant for errors takes it. `signal_number` is 0 when no signal asked.
struct QuitRequested {
  int signal_number = 0;
};

// What the console needs from the outside world. The terminal host puts the game on a real
// terminal; the scripted host plays it from a script on a virtual clock, for tests.
class Host {
 public:
  virtual ~Host() = default;

  // Monotonic time in microseconds; only differences matter.
  virtual std::int64_t now_us() = 0;
  // Local wall-clock time as seconds since midnight, with its fraction.
  virtual double seconds_since_midnight() = 0;

  // Shows the screen (the host may skip the work when nothing changed).
  virtual void present(const ScreenModel& screen) = 0;

  // Hands over every key that has arrived by now, oldest first.
  virtual std::vector<PcKey> take_keys() = 0;
  // Waits without using the processor until a key has arrived (true) or the monotonic time
  // reaches the deadline (false); without a deadline it waits for a key only.
  virtual bool wait_for_key(std::optional<std::int64_t> deadline_us) = 0;
  // Waits until the monotonic time reaches the deadline; keys that arrive meanwhile are
  // handed over by the next take_keys.
  virtual void sleep_until(std::int64_t deadline_us) = 0;

  // A tone (or a silence) the console has queued, and the moment it starts playing.
  virtual void sound(const Tone& tone, std::int64_t start_us) = 0;
};

}  // namespace kc
