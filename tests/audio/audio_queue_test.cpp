#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/audio_sink.h"
#include "audio/square_synth.h"
#include "console/console.h"
#include "console/scripted_host.h"

namespace kc {
namespace {

TEST(SoundQueueTest, ABeepAfterTheQueueHasDrainedStartsAtOnce) {
  ScriptedHost host;
  Console console(host);
  console.beep();
  host.sleep_until(1'000'000);
  console.beep();
  ASSERT_EQ(host.sounds().size(), 2u);
  EXPECT_EQ(host.sounds()[1].start_us, 1'000'000);
  EXPECT_EQ(host.clock_us(), 1'000'000);
}

// A sink that feeds the synthesiser as the terminal host feeds its audio device.
class SynthSink : public AudioSink {
 public:
  explicit SynthSink(SquareSynth& synth) : synth_(synth) {}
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
    ScriptedHost::sound(tone, start_us);
    sink_.play(tone, start_us);
  }

 private:
  AudioSink& sink_;
};

void play_a_mix(Console& console) {
  console.play_tune("MB FGGF");
  for (int i = 0; i < 300; ++i) console.beep();
  console.play_tune("ABC");
}

TEST(SoundQueueTest, ThePaceIsTheSameWithAndWithoutAudioAndThePcmKeepsIt) {
  ScriptedHost silent;
  Console silent_console(silent);
  play_a_mix(silent_console);

  constexpr int kRate = 48'000;
  SquareSynth synth(kRate);
  SynthSink sink(synth);
  SinkHost audible(sink);
  Console audible_console(audible);
  play_a_mix(audible_console);

  ASSERT_EQ(audible.sounds().size(), silent.sounds().size());
  for (std::size_t i = 0; i < silent.sounds().size(); ++i) {
    EXPECT_EQ(audible.sounds()[i].tone, silent.sounds()[i].tone);
    EXPECT_EQ(audible.sounds()[i].start_us, silent.sounds()[i].start_us) << i;
  }
  EXPECT_EQ(audible.clock_us(), silent.clock_us());

  // Played through the synthesiser, every tone begins and ends on the frame of its queued
  // time, at the start of a minute of sound as at its end.
  const auto frame_of = [](std::int64_t us) {
    return static_cast<std::size_t>((us * kRate + 500'000) / 1'000'000);
  };
  const auto& last = silent.sounds().back();
  std::vector<std::int16_t> pcm(frame_of(last.start_us + last.tone.duration_us) + 512);
  for (std::size_t at = 0; at < pcm.size(); at += 512) {
    synth.render(pcm.data() + at, std::min<std::size_t>(512, pcm.size() - at));
  }
  EXPECT_TRUE(synth.idle());
  const int quiet = synth.peak() / 50;  // the first step of a ramp
  for (const auto& s : silent.sounds()) {
    if (s.tone.frequency_hz == 0) continue;
    SCOPED_TRACE(s.start_us);
    const std::size_t begin = frame_of(s.start_us);
    const std::size_t end = frame_of(s.start_us + s.tone.duration_us);
    EXPECT_LE(std::abs(pcm[begin]), quiet);
    EXPECT_LE(std::abs(pcm[end - 1]), quiet);
    const std::size_t middle = (begin + end) / 2;
    int loudest = 0;
    for (std::size_t i = middle; i < middle + 100; ++i)
      loudest = std::max<int>(loudest, std::abs(pcm[i]));
    EXPECT_EQ(loudest, synth.peak());
  }
}

}  // namespace
}  // namespace kc
