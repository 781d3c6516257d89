#pragma once
#include <cstdint>
#include <optional>

#include "console/tone.h"

namespace kc {

// Where the terminal host sends the tones the console queues. The console already decided
// when each one starts (its own model of the queue), so a sink only has to play them in
// order; it never holds the game.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // A tone or silence that starts at `start_us` on the host's monotonic clock.
  virtual void play(const Tone& tone, std::int64_t start_us) = 0;
  // Called often by the host (each frame and wait) with the time, for sinks that act on
  // their own schedule, such as the terminal bell.
  virtual void tick(std::int64_t /*now_us*/) {}
  // The next moment such a sink wants tick() called, so that a host waiting for a key wakes
  // up in time; nothing when it has no schedule of its own.
  virtual std::optional<std::int64_t> next_tick_us() const { return std::nullopt; }
  // Silences everything at once (the program is ending).
  virtual void stop() = 0;
  // Whether the tones reach the machine's sound system; otherwise beeps ring the terminal's
  // bell and notes stay silent. A sink still opening the device waits for that to end first.
  // For programs that report what they played through; the game never asks.
  virtual bool plays_through_sound_system() = 0;
};

}  // namespace kc
