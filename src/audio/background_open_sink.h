#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_sink.h"

namespace kc {

// A sink that opens the machine's sound output on a thread of its own, from its first use
// (the host's first frame), so that a program that never gets as far as a frame never
// starts a sound system. A sound system can
// take a tenth of a second to answer (SDL probes its drivers and devices), and the title
// must not wait for it. The tones queued meanwhile are kept in order and handed over once
// the opening has ended: to the device, where they play late by the time it took to open,
// or, when none opened, to the fallback (the bell), which sounds them at their own moments.
class BackgroundOpenSink final : public AudioSink {
 public:
  using Opener = std::function<std::unique_ptr<AudioSink>()>;
  using Canceller = std::function<void()>;

  // `open` runs on the new thread and returns nullptr when there is no device; `fallback`
  // runs on the game's thread after that. `cancel`, where the opening can be broken off,
  // makes a pending `open` return soon: the stop at the program's end calls it rather than
  // wait for a sound system that may never answer.
  BackgroundOpenSink(Opener open, Opener fallback, Canceller cancel = {});
  ~BackgroundOpenSink() override;
  BackgroundOpenSink(const BackgroundOpenSink&) = delete;
  BackgroundOpenSink& operator=(const BackgroundOpenSink&) = delete;

  void play(const Tone& tone, std::int64_t start_us) override;
  void tick(std::int64_t now_us) override;
  std::optional<std::int64_t> next_tick_us() const override;
  void stop() override;
  // Waits for the opening, then answers for the sink that plays.
  bool plays_through_sound_system() override {
    return wait_for_open().plays_through_sound_system();
  }

  // The opening has ended; once it has, the next play, tick or stop hands over to `chosen()`.
  bool opening_finished() const { return finished_.load(std::memory_order_acquire); }
  // The sink that plays (the device, or the fallback); nullptr until handed over.
  AudioSink* chosen() const { return sink_.get(); }
  // Waits for the opening and hands over: for programs that need the sink's kind at once.
  AudioSink& wait_for_open();

  // How often a wait wakes up to look whether the opening has ended while tones are kept.
  // Often, since the first title notes wait for it, and only for the few milliseconds the
  // opening takes.
  static constexpr std::int64_t kLookEveryUs = 1'000;

 private:
  // On the game's thread: takes the result of the opening once there is one.
  void start();
  void adopt_when_ready();
  void adopt();

  Opener open_;
  Opener fallback_;
  Canceller cancel_;
  bool started_ = false;
  std::unique_ptr<AudioSink> opened_;  // written by the opening thread before `finished_`
  std::atomic<bool> finished_{false};
  std::thread opener_;
  std::unique_ptr<AudioSink> sink_;
  std::vector<std::pair<Tone, std::int64_t>> kept_;
  std::int64_t last_tick_us_ = 0;
  bool stopped_ = false;
};

}  // namespace kc
