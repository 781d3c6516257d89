#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kc::test {

// A run of sound in PCM: samples [begin, end) hold no gap of silence.
struct SoundSegment {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t length() const { return end - begin; }
};

// The runs of non-zero samples, split wherever at least `min_gap` zero samples lie between.
inline std::vector<SoundSegment> sound_segments(std::span<const std::int16_t> pcm,
                                                std::size_t min_gap) {
  std::vector<SoundSegment> segments;
  std::size_t zeros = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    if (pcm[i] == 0) {
      ++zeros;
      continue;
    }
    if (segments.empty() || zeros >= min_gap) segments.push_back(SoundSegment{i, i + 1});
    segments.back().end = i + 1;
    zeros = 0;
  }
  return segments;
}

// The frequency of a periodic wave from its sign changes: each change's moment is
// interpolated between the two samples around it, and the mean half-period between the
// first and the last gives the pitch to a small fraction of a hertz. 0 without two changes.
inline double measured_frequency_hz(std::span<const std::int16_t> pcm, int sample_rate_hz) {
  double first = -1.0;
  double last = -1.0;
  int changes = 0;
  std::size_t previous = pcm.size();  // the last non-zero sample before i
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    if (pcm[i] == 0) continue;
    if (previous != pcm.size() && (pcm[previous] > 0) != (pcm[i] > 0)) {
      const double a = pcm[previous];
      const double b = pcm[i];
      const double moment =
          static_cast<double>(previous) + static_cast<double>(i - previous) * (a / (a - b));
      if (changes == 0) first = moment;
      last = moment;
      ++changes;
    }
    previous = i;
  }
  if (changes < 2) return 0.0;
  return (changes - 1) / (2.0 * (last - first)) * sample_rate_hz;
}

}  // namespace kc::test
