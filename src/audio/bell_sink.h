#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "audio/audio_sink.h"

namespace kc {

// The sound of a terminal without a sound system: every beep rings the terminal bell at the
// moment it starts, and notes stay silent. The console keeps the queue's timing itself, so
// the game runs at the same pace either way.
class BellSink : public AudioSink {
 public:
  // `ring` sounds the bell once; the host supplies it (the terminal's own bell).
  explicit BellSink(std::function<void()> ring);

  void play(const Tone& tone, std::int64_t start_us) override;
  // Rings once for all the beeps that are due: bells that fall together sound as one anyway,
  // and a burst of them would only fill the terminal's output.
  void tick(std::int64_t now_us) override;
  std::optional<std::int64_t> next_tick_us() const override;
  void stop() override { due_us_.clear(); }
  bool plays_through_sound_system() override { return false; }

 private:
  std::function<void()> ring_;
  std::deque<std::int64_t> due_us_;  // start times of the beeps still to ring, in order
};

}  // namespace kc
