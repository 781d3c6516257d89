#include "audio/square_synth.h"

#include <algorithm>
#include <cmath>

namespace kc {
namespace {
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// The polynomial correction of a band-limited step: a naive square wave has edges that fall
// between samples and alias into a rough buzz at these pitches; smoothing each edge over one
// sample on either side removes most of it. `t` is the phase after the edge, `dt` one sample.
double step_correction(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Rounds half away from zero, as lround does, without its call: this runs for every sample.
std::int16_t to_sample(double value) {
  return static_cast<std::int16_t>(value >= 0.0 ? static_cast<int>(value + 0.5)
                                                : -static_cast<int>(0.5 - value));
}
}  // namespace

SquareSynth::SquareSynth(int sample_rate_hz)
    : sample_rate_hz_(std::max(sample_rate_hz, 1)),
      peak_(static_cast<std::int16_t>(std::lround(kAmplitude * 32767.0))),
      ramp_frames_(std::max<std::int64_t>(
          1, (kRampUs * sample_rate_hz_ + kMicrosPerSecond / 2) / kMicrosPerSecond)) {}

bool SquareSynth::push(const Tone& tone) {
  if (tone.duration_us <= 0) return true;  // takes no time, so there is nothing to play
  const std::size_t pushed = pushed_.load(std::memory_order_relaxed);
  if (pushed - popped_.load(std::memory_order_acquire) >= kRingCapacity) return false;
  ring_[pushed % kRingCapacity] = tone;
  pushed_.store(pushed + 1, std::memory_order_release);
  return true;
}

bool SquareSynth::idle() const {
  // The consumer raises `playing_` before it publishes a pop, so reading the indices first
  // never sees an entry that has left the ring but is not yet counted as playing.
  return popped_.load() == pushed_.load() && !playing_.load();
}

std::int64_t SquareSynth::timeline_frame(std::int64_t timeline_us) const {
  return timeline_origin_frame_ +
         (timeline_us * sample_rate_hz_ + kMicrosPerSecond / 2) / kMicrosPerSecond;
}

bool SquareSynth::start_next_entry() {
  for (;;) {
    const std::size_t popped = popped_.load(std::memory_order_relaxed);
    if (popped == pushed_.load(std::memory_order_acquire)) return false;
    const Tone tone = ring_[popped % kRingCapacity];
    // An entry that follows the previous one without a gap continues its timeline; after a
    // stretch of silence for want of entries, a new timeline starts here.
    if (frame_ != timeline_frame(timeline_us_)) {
      timeline_origin_frame_ = frame_;
      timeline_us_ = 0;
    }
    timeline_us_ += tone.duration_us;
    const std::int64_t end = timeline_frame(timeline_us_);
    if (end > frame_) playing_.store(true);
    popped_.store(popped + 1, std::memory_order_release);
    // Shorter than half a sample here: its time is on the timeline, and the next entry
    // starts where it would have ended.
    if (end <= frame_) continue;

    entry_ = tone;
    entry_start_frame_ = frame_;
    entry_end_frame_ = end;
    entry_ramp_frames_ = std::clamp<std::int64_t>((end - frame_) / 2, 1, ramp_frames_);
    const double step = static_cast<double>(tone.frequency_hz) / sample_rate_hz_;
    // A pitch at or above half the sample rate cannot be rendered; it stays silent.
    phase_step_ = (tone.frequency_hz > 0 && step < 0.5) ? step : 0.0;
    has_entry_ = true;
    return true;
  }
}

void SquareSynth::cut_short() {
  popped_.store(pushed_.load(std::memory_order_acquire), std::memory_order_release);
  if (!has_entry_) return;
  // A tone fades out over one ramp from where it is; a silence simply ends.
  const std::int64_t rest = phase_step_ > 0.0 ? entry_ramp_frames_ : 0;
  entry_end_frame_ = std::min(entry_end_frame_, frame_ + rest);
  if (entry_end_frame_ <= frame_) has_entry_ = false;
  timeline_origin_frame_ = entry_end_frame_;
  timeline_us_ = 0;
}

double SquareSynth::envelope(std::int64_t frame) const {
  const double ramp = static_cast<double>(entry_ramp_frames_ + 1);
  const double rising = static_cast<double>(frame - entry_start_frame_ + 1) / ramp;
  const double falling = static_cast<double>(entry_end_frame_ - frame) / ramp;
  return std::min({1.0, rising, falling});
}

float SquareSynth::square(double phase) const {
  const double naive = phase < 0.5 ? 1.0 : -1.0;
  const double after_fall = phase < 0.5 ? phase + 0.5 : phase - 0.5;
  return static_cast<float>(naive + step_correction(phase, phase_step_) -
                            step_correction(after_fall, phase_step_));
}

std::size_t SquareSynth::render(std::int16_t* out, std::size_t frames) {
  if (clear_requested_.exchange(false)) cut_short();
  std::size_t done = 0;
  std::size_t in_entries = 0;
  while (done < frames) {
    if (!has_entry_ && !start_next_entry()) break;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(frames - done), entry_end_frame_ - frame_));
    if (phase_step_ > 0.0) {
      // Between the ramps the envelope is exactly 1: only the ramps' samples work it out.
      const std::int64_t full_from = entry_start_frame_ + entry_ramp_frames_;
      const std::int64_t full_until = entry_end_frame_ - entry_ramp_frames_;
      for (std::size_t i = 0; i < count; ++i) {
        const bool full = frame_ >= full_from && frame_ < full_until;
        const double value =
            full ? peak_ * square(phase_) : peak_ * envelope(frame_) * square(phase_);
        out[done + i] = to_sample(value);
        phase_ += phase_step_;
        if (phase_ >= 1.0) phase_ -= 1.0;
        ++frame_;
      }
    } else {
      std::fill_n(out + done, count, std::int16_t{0});
      frame_ += static_cast<std::int64_t>(count);
    }
    done += count;
    in_entries += count;
    if (frame_ >= entry_end_frame_) has_entry_ = false;
  }
  std::fill_n(out + done, frames - done, std::int16_t{0});
  frame_ += static_cast<std::int64_t>(frames - done);
  playing_.store(has_entry_);
  return in_entries;
}

}  // namespace kc
