/*
 * Renders queued tones to PCM in memory and examines the samples, so no audio device is needed.
 * Tones enter the synthesiser through push(), and render() turns them into samples back to back,
 * returning how many frames belonged to queued entries and filling the rest of the buffer with
 * zeros. Expected positions are worked out from microseconds with one rounding rule, then compared
 * with the pitch, edges, fades and silences found in the samples. The last test feeds the
 * synthesiser from a console through a sink and checks that sound changes nothing in the game's
 * timing.
 */
#include "audio/square_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_sink.h"
#include "audio/pcm_analysis.h"
#include "console/console.h"
#include "console/scripted_host.h"
#include "console/tone.h"

namespace kc {
namespace {

using test::measured_frequency_hz;
using test::sound_segments;

// A square wave may pass through an exact zero at an edge; silence is longer than that.
constexpr std::size_t kGap = 3;

constexpr int kRate = 48'000;

// Rounds to the nearest frame by adding half a frame before the division, which holds for times
// that are not negative: 20'833 us at 48'000 Hz is 999.984 frames and gives 1'000.
std::int64_t frames_for_us(std::int64_t us, int rate) {
  return (us * rate + 500'000) / 1'000'000;
}

// Renders everything queued (and `tail` frames of silence after it) in one call.
std::vector<std::int16_t> render_all(SquareSynth& synth, std::int64_t total_us,
                                     std::size_t tail = 1'000) {
  // Filled with 7 so that a sample render() failed to write shows up as sound instead of passing
  // for silence.
  std::vector<std::int16_t> pcm(
      static_cast<std::size_t>(frames_for_us(total_us, synth.sample_rate_hz())) + tail, 7);
  synth.render(pcm.data(), pcm.size());
  return pcm;
}

// The steepest sample-to-sample step among samples [from, to).
int steepest_step(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
  int steepest = 0;
  // Each sample is compared with the one before it, so the scan cannot start at 0.
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < pcm.size(); ++i) {
    steepest = std::max(steepest, std::abs(pcm[i] - pcm[i - 1]));
  }
  return steepest;
}

std::int64_t ramp_frames(int rate) {
  return frames_for_us(SquareSynth::kRampUs, rate);
}

// A step no larger than one ramp increment at each side of a boundary.
int largest_boundary_step(const SquareSynth& synth) {
  // A tone ending at +peak/(ramp+1) may meet one starting at -peak/(ramp+1), hence the factor of
  // two; the extra 2 allows for rounding to whole samples.
  return static_cast<int>(2 * synth.peak() / (ramp_frames(synth.sample_rate_hz()) + 1)) + 2;
}

struct ToneCase {
  const char* name;
  Tone tone;
  std::int64_t silence_after_us;
  int sample_rate_hz;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.name;
}

class SquareSynthToneTest : public testing::TestWithParam<ToneCase> {};

TEST_P(SquareSynthToneTest, SoundsAtItsPitchForItsDurationThenStops) {
  const ToneCase& c = GetParam();
  SquareSynth synth(c.sample_rate_hz);
  ASSERT_TRUE(synth.push(c.tone));
  // Zero means no silence entry at all, so the tone is then the last thing queued and must end by
  // itself.
  if (c.silence_after_us > 0) {
    ASSERT_TRUE(synth.push(Tone{0, c.silence_after_us}));
  }
  const std::int64_t total_us = c.tone.duration_us + c.silence_after_us;
  std::vector<std::int16_t> pcm(
      static_cast<std::size_t>(frames_for_us(total_us, c.sample_rate_hz)) + 5'000);

  const std::size_t played = synth.render(pcm.data(), pcm.size());

  // The buffer is 5'000 frames longer than the sound, and those extra frames must not be counted
  // as played.
  EXPECT_EQ(played, static_cast<std::size_t>(frames_for_us(total_us, c.sample_rate_hz)));
  EXPECT_TRUE(synth.idle());
  const auto segments = sound_segments(pcm, kGap);
  ASSERT_EQ(segments.size(), 1u);
  const double one_ms = c.sample_rate_hz / 1000.0;
  // The first frame may be an exact zero, so the sound may be seen to begin one frame late.
  EXPECT_LE(segments[0].begin, 1u);
  EXPECT_NEAR(static_cast<double>(segments[0].length()),
              static_cast<double>(c.tone.duration_us) * c.sample_rate_hz / 1e6, one_ms);
  const std::span<const std::int16_t> sound(pcm.data() + segments[0].begin, segments[0].length());
  EXPECT_NEAR(measured_frequency_hz(sound, c.sample_rate_hz), c.tone.frequency_hz, 0.5);
  // Both extremes must be hit exactly, which shows that the wave reaches full strength and is
  // symmetrical about zero.
  EXPECT_EQ(*std::max_element(sound.begin(), sound.end()), synth.peak());
  EXPECT_EQ(*std::min_element(sound.begin(), sound.end()), -synth.peak());
  EXPECT_TRUE(std::all_of(pcm.begin() + static_cast<std::ptrdiff_t>(segments[0].end), pcm.end(),
                          [](std::int16_t s) { return s == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Tones, SquareSynthToneTest,
    testing::Values(ToneCase{"Beep", kBeepTone, 0, kRate},
                    ToneCase{"NoteAWithItsGap", Tone{1760, kNoteDurationUs}, kNoteGapUs, kRate},
                    ToneCase{"NoteBAt44100", Tone{1976, kNoteDurationUs}, kNoteGapUs, 44'100},
                    ToneCase{"NoteCAt22050", Tone{1047, kNoteDurationUs}, kNoteGapUs, 22'050}),
    [](const testing::TestParamInfo<ToneCase>& tone_case) {
      // The name becomes part of the test's name, where GoogleTest takes only letters, digits and
      // underscores.
      return std::string(tone_case.param.name);
    });

TEST(SquareSynthTest, ToneFadesInAndOutWithoutAClick) {
  SquareSynth synth(kRate);
  synth.push(Tone{0, 10'000});
  synth.push(kBeepTone);
  synth.push(Tone{1760, kNoteDurationUs});  // straight after the beep, a different pitch
  synth.push(Tone{0, 10'000});
  const auto pcm = render_all(synth, 10'000 + kBeepTone.duration_us + kNoteDurationUs + 10'000);

  const auto beep_start = static_cast<std::size_t>(frames_for_us(10'000, kRate));
  const auto note_start =
      static_cast<std::size_t>(frames_for_us(10'000 + kBeepTone.duration_us, kRate));
  const auto note_end = static_cast<std::size_t>(
      frames_for_us(10'000 + kBeepTone.duration_us + kNoteDurationUs, kRate));
  const auto ramp = static_cast<std::size_t>(ramp_frames(kRate));
  // The three kinds of edge: silence to tone, tone to tone, and tone to silence.
  for (std::size_t boundary : {beep_start, note_start, note_end}) {
    SCOPED_TRACE(boundary);
    // Looks at three steps: the one into the last frame before the boundary, the one across it,
    // and the one after it.
    EXPECT_LE(steepest_step(pcm, boundary - 1, boundary + 2), largest_boundary_step(synth));
    // The envelope grows and falls linearly over the ramp on either side.
    for (std::size_t i = 0; i < ramp; ++i) {
      // The first frame on either side may reach 1/(ramp+1) of the peak, the next 2/(ramp+1), and
      // so on; the added 1.0 below absorbs rounding.
      const double limit =
          synth.peak() * static_cast<double>(i + 1) / static_cast<double>(ramp + 1);
      EXPECT_LE(std::abs(pcm[boundary + i]), limit + 1.0) << "after, at " << i;
      EXPECT_LE(std::abs(pcm[boundary - 1 - i]), limit + 1.0) << "before, at " << i;
    }
  }
  // Past the ramp the tone is at full strength.
  const auto after_ramp = pcm.begin() + static_cast<std::ptrdiff_t>(beep_start + ramp);
  // The beep is 800 Hz, 60 frames a period at this rate, so 100 frames are sure to include a
  // positive half.
  EXPECT_EQ(*std::max_element(after_ramp, after_ramp + 100), synth.peak());
}

TEST(SquareSynthTest, SilenceEntriesGiveZerosAndStillTakeTheirTime) {
  SquareSynth synth(kRate);
  synth.push(Tone{0, 100'000});
  std::vector<std::int16_t> pcm(10'000, 7);
  // The silence lasts 4'800 frames, so this call ends inside it and the synthesiser still counts
  // as playing.
  EXPECT_EQ(synth.render(pcm.data(), 4'000), 4'000u);
  EXPECT_FALSE(synth.idle());
  EXPECT_TRUE(synth.playing());
  // Only the 800 frames left of the silence count, though all 6'000 are written.
  EXPECT_EQ(synth.render(pcm.data() + 4'000, 6'000), 800u);
  EXPECT_TRUE(synth.idle());
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(SquareSynthTest, PitchesTheOutputCannotCarryStaySilent) {
  SquareSynth synth(8'000);
  // 4'000 Hz is exactly half the sample rate, the lowest pitch refused here; the negative one
  // below is no pitch at all. Each still takes its 80 frames, which makes the 160 expected.
  synth.push(Tone{4'000, 10'000});
  synth.push(Tone{-5, 10'000});
  std::vector<std::int16_t> pcm(200, 7);
  EXPECT_EQ(synth.render(pcm.data(), pcm.size()), 160u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
}

// An audio callback asks for whatever buffer size the device uses; the wave must not notice.
class SquareSynthChunkTest : public testing::TestWithParam<std::size_t> {};

TEST_P(SquareSynthChunkTest, RenderingInBuffersMatchesRenderingAtOnce) {
  // The durations are chosen to be awkward: 20'833 us is not a whole number of frames, and the
  // final 1 us is far less than one. A remainder lost at a buffer's end would move what follows.
  const std::vector<Tone> tones = {kBeepTone,           Tone{1397, kNoteDurationUs},
                                   Tone{0, kNoteGapUs}, Tone{1568, 20'833},
                                   Tone{1568, 20'833},  Tone{0, 1}};
  SquareSynth whole(kRate);
  SquareSynth chunked(kRate);
  std::int64_t total_us = 0;
  for (const Tone& t : tones) {
    whole.push(t);
    chunked.push(t);
    total_us += t.duration_us;
  }
  // Includes the silent tail, so the frames after the last entry are compared as well.
  const auto expected = render_all(whole, total_us);
  std::vector<std::int16_t> actual(expected.size());
  const std::size_t chunk = GetParam();
  for (std::size_t at = 0; at < actual.size(); at += chunk) {
    // The last buffer is cut to what remains, since the total need not be a multiple of the chunk.
    chunked.render(actual.data() + at, std::min(chunk, actual.size() - at));
  }
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, SquareSynthChunkTest, testing::Values(1, 7, 256, 511, 4096),
                         [](const testing::TestParamInfo<std::size_t>& param_info) {
                           return "Frames" + std::to_string(param_info.param);
                         });

// Rounding each entry on its own would gain or lose up to half a sample per entry; a long
// tune must end exactly where its total time says.
class SquareSynthDriftTest : public testing::TestWithParam<int> {};

TEST_P(SquareSynthDriftTest, BackToBackEntriesSumToTheExactTotal) {
  const int rate = GetParam();
  SquareSynth synth(rate);
  std::vector<std::int64_t> starts_us;
  std::int64_t total_us = 0;
  // Queues 900 entries before anything is rendered, so the ring has to hold them all. At 44'100 Hz
  // a 20'833 us tone is 918.7353 frames; rounding each to 919 would put the 300 of them about 79
  // frames late by the end.
  for (int i = 0; i < 300; ++i) {
    for (const Tone& t : {Tone{1319, kNoteDurationUs}, Tone{0, kNoteGapUs}, Tone{800, 20'833}}) {
      starts_us.push_back(total_us);
      ASSERT_TRUE(synth.push(t));
      total_us += t.duration_us;
    }
  }
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames_for_us(total_us, rate)) + 100);
  std::size_t played = 0;
  for (std::size_t at = 0; at < pcm.size(); at += 512) {
    played += synth.render(pcm.data() + at, std::min<std::size_t>(512, pcm.size() - at));
  }

  EXPECT_EQ(played, static_cast<std::size_t>(frames_for_us(total_us, rate)));
  // The last gap and the tone after it sit exactly on their cumulative times.
  const auto gap = static_cast<std::size_t>(frames_for_us(starts_us[starts_us.size() - 2], rate));
  // The last three starts are a note, its gap and the short tone, so the gap is the one before
  // last.
  const auto tone = static_cast<std::size_t>(frames_for_us(starts_us.back(), rate));
  // The slice starts 10 frames before the gap, so the note should end at index 10 and the tone
  // begin at tone - gap + 10, give or take a frame that rounds to zero.
  const auto segments = sound_segments(std::span<const std::int16_t>(pcm).subspan(gap - 10), 5);
  ASSERT_GE(segments.size(), 2u);
  EXPECT_GE(segments[0].end, 9u);  // the note's last sample may round to zero
  EXPECT_LE(segments[0].end, 10u);
  EXPECT_GE(segments[1].begin, tone - gap + 10);
  EXPECT_LE(segments[1].begin, tone - gap + 11);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, SquareSynthDriftTest,
                         testing::Values(48'000, 44'100, 22'050, 8'000),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return "Hz" + std::to_string(param_info.param);
                         });

TEST(SquareSynthTest, RunningDryGivesSilenceAndTheNextToneStartsAtOnce) {
  SquareSynth synth(kRate);
  std::vector<std::int16_t> pcm(512, 7);
  // With nothing queued the buffer is still filled with zeros, but none of it counts as played.
  EXPECT_EQ(synth.render(pcm.data(), pcm.size()), 0u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(synth.idle());

  synth.push(kBeepTone);
  EXPECT_FALSE(synth.idle());
  std::vector<std::int16_t> next(512);
  // Time spent dry is not charged to the next tone: all 512 frames belong to the beep.
  EXPECT_EQ(synth.render(next.data(), next.size()), 512u);
  const auto segments = sound_segments(next, kGap);
  ASSERT_FALSE(segments.empty());
  EXPECT_LE(segments[0].begin, 1u);
}

TEST(SquareSynthTest, AFullRingRefusesEntriesUntilOneHasPlayed) {
  SquareSynth synth(kRate);
  // Nothing is rendered in between, so every beep still sits in the ring when the next one is
  // refused.
  for (std::size_t i = 0; i < SquareSynth::kRingCapacity; ++i) ASSERT_TRUE(synth.push(kBeepTone));
  EXPECT_FALSE(synth.push(kBeepTone));
  std::vector<std::int16_t> pcm(
      static_cast<std::size_t>(frames_for_us(kBeepTone.duration_us, kRate)));
  synth.render(pcm.data(), pcm.size());  // exactly the first beep
  // Just one place is free: the first beep has gone, and the second has not begun.
  EXPECT_TRUE(synth.push(kBeepTone));
  EXPECT_FALSE(synth.push(kBeepTone));
  synth.render(pcm.data(), 1);  // the next beep leaves the ring as it begins
  EXPECT_TRUE(synth.push(kBeepTone));
  EXPECT_FALSE(synth.push(kBeepTone));
}

TEST(SquareSynthTest, ClearFadesTheSoundingToneOutAndDropsTheRest) {
  SquareSynth synth(kRate);
  synth.push(kBeepTone);
  synth.push(Tone{1760, kNoteDurationUs});
  std::vector<std::int16_t> pcm(2'000);
  synth.render(pcm.data(), 1'000);
  synth.clear();
  // clear() does not cut the sound off at once; the fade is produced by the next render().
  synth.render(pcm.data() + 1'000, 1'000);

  EXPECT_TRUE(synth.idle());
  const auto ramp = static_cast<std::size_t>(ramp_frames(kRate));
  for (std::size_t i = 0; i < ramp; ++i) {
    // The mirror of the fade in: at most ramp/(ramp+1) of the peak on the first frame after the
    // clear, down to 1/(ramp+1) on the last.
    const double limit =
        synth.peak() * static_cast<double>(ramp - i) / static_cast<double>(ramp + 1);
    EXPECT_LE(std::abs(pcm[1'000 + i]), limit + 1.0) << i;
  }
  // Zeros right after the ramp also show that the queued 1760 Hz note was dropped rather than
  // started.
  EXPECT_TRUE(std::all_of(pcm.begin() + 1'000 + static_cast<std::ptrdiff_t>(ramp), pcm.end(),
                          [](std::int16_t s) { return s == 0; }));

  // Afterwards the synthesiser plays new entries as usual.
  synth.push(kBeepTone);
  std::vector<std::int16_t> next(512);
  EXPECT_EQ(synth.render(next.data(), next.size()), 512u);
  EXPECT_FALSE(sound_segments(next, kGap).empty());
}

// A sink that feeds the synthesiser as the terminal host feeds its audio device.
class SynthSink : public AudioSink {
 public:
  explicit SynthSink(SquareSynth& synth) : synth_(synth) {}
  // The start time can go unused because entries play back to back and the pauses between notes
  // arrive as silent tones of their own.
  void play(const Tone& tone, std::int64_t /*start_us*/) override {
    ASSERT_TRUE(synth_.push(tone));
  }
  void stop() override { synth_.clear(); }
  bool plays_through_sound_system() override { return true; }

 private:
  SquareSynth& synth_;
};

// The scripted host, also handing every sound to a sink.
class SinkHost : public ScriptedHost {
 public:
  explicit SinkHost(AudioSink& sink) : sink_(sink) {}
  void sound(const Tone& tone, std::int64_t start_us) override {
    // The scripted host takes the sound first, just as in the silent run; the sink gets a copy and
    // gives nothing back that could alter the timing.
    ScriptedHost::sound(tone, start_us);
    sink_.play(tone, start_us);
  }

 private:
  AudioSink& sink_;
};

// Makes 314 entries: 8 from the first tune, each note having its gap, then 300 beeps and 6 more.
// That is over the 256 the console queues without waiting, so the game is held up on the way. MB
// stays in force, so the last tune plays in the background too.
void play_a_mix(Console& console) {
  console.play_tune("MB FGGF");
  for (int i = 0; i < 300; ++i) console.beep();
  console.play_tune("ABC");
}

TEST(SoundQueueTest, ThePaceIsTheSameWithAndWithoutAudioAndThePcmKeepsIt) {
  ScriptedHost silent;
  Console silent_console(silent);
  play_a_mix(silent_console);

  SquareSynth synth(kRate);
  SynthSink sink(synth);
  SinkHost audible(sink);
  Console audible_console(audible);
  // The synthesiser renders nothing meanwhile, so its ring must take the whole mix; a refused
  // entry fails inside SynthSink::play.
  play_a_mix(audible_console);

  ASSERT_EQ(audible.sounds().size(), silent.sounds().size());
  for (std::size_t i = 0; i < silent.sounds().size(); ++i) {
    EXPECT_EQ(audible.sounds()[i].tone, silent.sounds()[i].tone);
    EXPECT_EQ(audible.sounds()[i].start_us, silent.sounds()[i].start_us) << i;
  }
  // Equal start times alone would miss a wait after the last sound, so the clocks are compared
  // too.
  EXPECT_EQ(audible.clock_us(), silent.clock_us());

  // Played through the synthesiser, every tone begins and ends on the frame of its queued
  // time, at the start of a minute of sound as at its end.
  const auto frame_of = [](std::int64_t us) {
    return static_cast<std::size_t>((us * kRate + 500'000) / 1'000'000);
  };
  const auto& last = silent.sounds().back();
  // The 512 spare frames let the synthesiser run past the last entry and become idle.
  std::vector<std::int16_t> pcm(frame_of(last.start_us + last.tone.duration_us) + 512);
  for (std::size_t at = 0; at < pcm.size(); at += 512) {
    synth.render(pcm.data() + at, std::min<std::size_t>(512, pcm.size() - at));
  }
  EXPECT_TRUE(synth.idle());
  const int quiet = synth.peak() / 50;  // the first step of a ramp
  for (const auto& s : silent.sounds()) {
    // A silence has no fades or peak to look for.
    if (s.tone.frequency_hz == 0) continue;
    SCOPED_TRACE(s.start_us);
    const std::size_t begin = frame_of(s.start_us);
    const std::size_t end = frame_of(s.start_us + s.tone.duration_us);
    // A tone even one frame early or late would usually be past its first ramp step here, or not
    // yet down to its last.
    EXPECT_LE(std::abs(pcm[begin]), quiet);
    EXPECT_LE(std::abs(pcm[end - 1]), quiet);
    // The middle lies well away from both fades. The lowest pitch in the mix is the 800 Hz beep
    // with 60 frames a period, so 100 frames hold a full period of any tone.
    const std::size_t middle = (begin + end) / 2;
    int loudest = 0;
    for (std::size_t i = middle; i < middle + 100; ++i)
      loudest = std::max<int>(loudest, std::abs(pcm[i]));
    EXPECT_EQ(loudest, synth.peak());
  }
}

}  // namespace
}  // namespace kc
