#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/audio_sink.h"
#include "audio/square_synth.h"

namespace kc {

// Plays the queued tones on the machine's sound system through SDL's audio subsystem alone
// (no window, no video). SDL's audio thread calls back for each small buffer and takes the
// samples from the synthesiser; it touches nothing else, so the game and the screen stay on
// the game's thread only.
class SdlAudioSink : public AudioSink {
 public:
  struct Options {
    int sample_rate_hz = 48'000;
    // Small, so that a beep starts within a few milliseconds of the key that caused it.
    int buffer_frames = 512;
  };

  // The default output device, or nullptr when SDL's audio cannot start or no device opens.
  static std::unique_ptr<SdlAudioSink> open(const Options& options);
  static std::unique_ptr<SdlAudioSink> open() { return open(Options{}); }
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  // The console has already placed the tone on its own timeline; the synthesiser plays the
  // entries back to back in the same order and durations, so the start time adds nothing.
  void play(const Tone& tone, std::int64_t start_us) override;
  // Stops the device at once: no more callbacks after this returns.
  void stop() override;
  bool plays_through_sound_system() override { return true; }

  // Everything queued has played (or the device is stopped).
  bool idle() const { return device_ == 0 || synth_.idle(); }
  int sample_rate_hz() const { return synth_.sample_rate_hz(); }
  int buffer_frames() const { return buffer_frames_; }
  // Entries the ring could not take (it holds far more than the console ever queues).
  std::size_t dropped() const { return dropped_; }

  // What the callback has just rendered, for a measuring program to look at (the latency
  // benchmark). Called on the audio thread after each buffer; it must not block.
  struct Buffer {
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    std::int64_t called_us = 0;  // when the callback began, on the steady clock
    bool playing = false;        // a tone goes on past the buffer's end
  };
  using Tap = void (*)(void* context, const Buffer& buffer);
  // Set before any tone is played; the game sets none, and its callback then only renders.
  void set_tap(Tap tap, void* context) {
    tap_context_ = context;
    tap_.store(tap, std::memory_order_release);
  }

 private:
  explicit SdlAudioSink(const Options& options);
  static void callback(void* self, std::uint8_t* stream, int length);
  void fill(std::int16_t* samples, std::size_t frames);

  SquareSynth synth_;
  int buffer_frames_ = 0;
  std::uint32_t device_ = 0;
  bool subsystem_started_ = false;
  std::size_t dropped_ = 0;
  std::atomic<Tap> tap_{nullptr};
  void* tap_context_ = nullptr;
};

}  // namespace kc
