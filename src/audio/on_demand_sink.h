#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "audio/audio_sink.h"
#include "audio/sound_device.h"
#include "audio/square_synth.h"

namespace kc {

// Plays the queued tones on a SoundDevice that is open only while there is something to
// play: the first tone after a silence opens it, and once the last has ended and the device
// has rendered nothing but silence for `linger_us` (and for as long again as the device
// renders ahead of the speaker), it closes. A sound system asks for
// samples for as long as a stream is open, silent or not, and every one of those requests
// wakes the processor; closed, nothing of the sound wakes at all.
//
// The opening and closing happen on a thread of this sink's own (the keeper), which sleeps
// while neither is wanted, so the game's thread never waits for the sound system. Tones that
// follow each other without a gap play back to back on the synthesiser's timeline, and the
// device stays open through any pause shorter than the linger, so a tune or a run of beeps
// keeps its spacing exactly. A tone that reopens the device starts when the device is ready.
class OnDemandSink final : public AudioSink {
 public:
  struct Options {
    // Long enough that the beeps of a round's mistakes keep one stream open.
    std::int64_t linger_us = 500'000;
  };

  // Opens `device` once, on the calling thread, to learn that the sound system answers;
  // nullptr when it does not. The first tone opens it again.
  static std::unique_ptr<OnDemandSink> open(std::unique_ptr<SoundDevice> device,
                                            const Options& options);
  static std::unique_ptr<OnDemandSink> open(std::unique_ptr<SoundDevice> device) {
    return open(std::move(device), Options{});
  }
  ~OnDemandSink() override;
  OnDemandSink(const OnDemandSink&) = delete;
  OnDemandSink& operator=(const OnDemandSink&) = delete;

  // The console has already placed the tone on its own timeline; the synthesiser plays the
  // entries back to back in the same order and durations, so the start time adds nothing.
  void play(const Tone& tone, std::int64_t start_us) override;
  // Closes the device at once: no more rendering after this returns.
  void stop() override;
  bool plays_through_sound_system() override { return true; }

  // Everything queued has played (or the sink is stopped).
  bool idle() const { return stopped_ || synth_.idle(); }
  // The device is open now (for tests and benchmarks).
  bool device_open() const { return open_.load(std::memory_order_acquire); }
  int sample_rate_hz() const { return synth_.sample_rate_hz(); }
  int buffer_frames() const { return device_->buffer_frames(); }
  // Entries the ring could not take (it holds far more than the console ever queues).
  std::size_t dropped() const { return dropped_; }

  // What the device has just been given, for a measuring program to look at (the latency
  // benchmark). Called on the device's thread after each buffer; it must not block.
  struct Buffer {
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    std::int64_t called_us = 0;  // when the device asked, on the steady clock
    bool playing = false;        // a tone goes on past the buffer's end
  };
  using Tap = void (*)(void* context, const Buffer& buffer);
  // Set before any tone is played; the game sets none, and rendering then only renders.
  void set_tap(Tap tap, void* context) {
    tap_context_ = context;
    tap_.store(tap, std::memory_order_release);
  }

 private:
  OnDemandSink(std::unique_ptr<SoundDevice> device, const Options& options);
  static std::size_t render(void* self, std::int16_t* samples, std::size_t frames);
  std::size_t fill(std::int16_t* samples, std::size_t frames);
  // The keeper thread: opens the device when tones wait, closes it after the linger.
  void keep();
  void wake_keeper();
  void drop_queued();

  SquareSynth synth_;
  std::unique_ptr<SoundDevice> device_;
  const std::int64_t linger_frames_;
  std::size_t dropped_ = 0;
  bool stopped_ = false;

  // Changes whenever the keeper may have something to do; it sleeps on it otherwise.
  std::atomic<std::uint32_t> signal_{0};
  std::atomic<bool> quitting_{false};
  std::atomic<bool> open_{false};
  // Set by the rendering thread once it has rendered only silence for the linger.
  std::atomic<bool> lingered_{false};
  std::int64_t silent_frames_ = 0;  // the rendering thread's own count

  std::atomic<Tap> tap_{nullptr};
  void* tap_context_ = nullptr;
  std::thread keeper_;
};

}  // namespace kc
