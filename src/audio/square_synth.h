#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/tone.h"

namespace kc {

// Turns queued tones into mono 16-bit PCM, the way the PC speaker sounds: square waves.
//
// One thread (the game) pushes tones, another (the audio callback) renders them; between the
// two is a bounded single-producer single-consumer ring, so neither ever waits for the other
// and rendering never allocates. When the ring runs dry the output is silence.
//
// Entries play back to back on a timeline counted in microseconds, and each entry ends at the
// rounded sample of its cumulative end time, so a long run of notes keeps exact time instead
// of gaining or losing a fraction of a sample per note. Each tone fades in and out over a
// short linear ramp, which keeps the speaker from clicking at its edges.
class SquareSynth {
 public:
  // More than the console's queue of 256, because the device may still be playing a few
  // entries that the console's own model already counts as finished.
  static constexpr std::size_t kRingCapacity = 1024;
  // A quarter of full scale: clearly audible, and square waves are loud.
  static constexpr double kAmplitude = 0.25;
  static constexpr std::int64_t kRampUs = 1'500;

  explicit SquareSynth(int sample_rate_hz);
  SquareSynth(const SquareSynth&) = delete;
  SquareSynth& operator=(const SquareSynth&) = delete;

  int sample_rate_hz() const { return sample_rate_hz_; }
  // The peak sample value of a tone at full envelope.
  std::int16_t peak() const { return peak_; }

  // --- The producer's side (the game thread).
  // Appends a tone or a silence; false when the ring is full and the entry was dropped.
  bool push(const Tone& tone);
  // Drops everything queued and ends the sounding tone within one ramp, from the next render.
  void clear() { clear_requested_.store(true); }
  // Nothing is queued and nothing is sounding.
  bool idle() const;

  // --- The consumer's side (the audio callback).
  // Fills `frames` samples; returns how many of them belong to queued entries (tones and
  // their silences), the rest being silence for want of anything to play.
  std::size_t render(std::int16_t* out, std::size_t frames);
  // An entry was still in progress at the end of the last render.
  bool playing() const { return playing_.load(); }

 private:
  bool start_next_entry();
  void cut_short();
  std::int64_t timeline_frame(std::int64_t timeline_us) const;
  double envelope(std::int64_t position) const;
  float square(double phase) const;

  const int sample_rate_hz_;
  const std::int16_t peak_;
  const std::int64_t ramp_frames_;

  std::array<Tone, kRingCapacity> ring_{};
  std::atomic<std::size_t> pushed_{0};  // written by the producer only
  std::atomic<std::size_t> popped_{0};  // written by the consumer only
  std::atomic<bool> clear_requested_{false};
  std::atomic<bool> playing_{false};

  // Owned by the consumer.
  std::int64_t frame_ = 0;                  // frames rendered so far
  std::int64_t timeline_origin_frame_ = 0;  // where the current run of back-to-back entries began
  std::int64_t timeline_us_ = 0;  // the run's length so far, up to the current entry's end
  bool has_entry_ = false;
  Tone entry_{};
  std::int64_t entry_start_frame_ = 0;
  std::int64_t entry_end_frame_ = 0;
  std::int64_t entry_ramp_frames_ = 0;
  double phase_ = 0.0;       // where in its period the square wave is, 0 to 1
  double phase_step_ = 0.0;  // the current tone's frequency in periods per sample
};

}  // namespace kc
