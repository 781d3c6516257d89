// The only tests that start SDL's audio. They use SDL's "disk" driver, which writes the
// device's samples to a file instead of a sound card, so they run anywhere and are silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/pcm_analysis.h"
#include "console/console.h"
#include "console/scripted_host.h"

#ifdef KC_HAVE_SDL2
#include <SDL.h>
#include <unistd.h>

#include "audio/on_demand_sink.h"
#include "audio/sdl_audio_device.h"
#endif

namespace kc {
namespace {

#ifdef KC_HAVE_SDL2
// Points SDL's audio at a driver for the length of a test.
class AudioDriverEnvironment {
 public:
  AudioDriverEnvironment(const char* driver, const std::string& file) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // A millisecond per buffer instead of its real duration: ten seconds of tunes are
    // written in about one.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    // And no sound server answers, so that SDL is the one way left.
    setenv("PULSE_SERVER", "unix:/nonexistent/keycascade-test-socket", 1);
  }
  ~AudioDriverEnvironment() {
    unsetenv("PULSE_SERVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
};

std::vector<std::int16_t> read_samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}
#endif

TEST(SdlAudioTest, TheTitleTunesPlayThroughTheDeviceNoteByNote) {
#ifndef KC_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2";
#else
  const std::string path =
      testing::TempDir() + "keycascade_audio_" + std::to_string(getpid()) + ".raw";
  AudioDriverEnvironment environment("disk", path);

  ScriptedHost host;
  Console console(host);
  console.play_tune("MB ABC BCA FGE GFE ABC");
  console.play_tune("MB FGGF");
  {
    auto sink = OnDemandSink::open(std::make_unique<SdlAudioDevice>());
    ASSERT_NE(sink, nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    for (const auto& sound : host.sounds()) sink->play(sound.tone, sound.start_us);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sink->idle() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sink->idle());
    sink->stop();
    EXPECT_EQ(sink->dropped(), 0u);
  }
  const std::vector<std::int16_t> pcm = read_samples(path);
  std::remove(path.c_str());

  constexpr int kRate = SdlAudioDevice::Options{}.sample_rate_hz;
  constexpr double kOneMs = kRate / 1000.0;
  const auto segments = test::sound_segments(pcm, static_cast<std::size_t>(kOneMs));
  const std::string notes = "ABCBCAFGEGFEABCFGGF";
  ASSERT_EQ(segments.size(), notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(std::string("note ") + std::to_string(i) + " " + notes[i]);
    const auto& segment = segments[i];
    const std::span<const std::int16_t> sound(pcm.data() + segment.begin, segment.length());
    EXPECT_NEAR(test::measured_frequency_hz(sound, kRate), note_frequency_hz(notes[i]), 1.0);
    EXPECT_NEAR(static_cast<double>(segment.length()), kNoteDurationUs * kRate / 1e6, kOneMs);
    if (i > 0) {
      const double gap = static_cast<double>(segment.begin - segments[i - 1].end);
      EXPECT_NEAR(gap, kNoteGapUs * kRate / 1e6, kOneMs);
    }
  }
#endif
}

TEST(SdlAudioTest, WithoutAUsableDeviceThereIsNoMachineAudio) {
#ifndef KC_HAVE_SDL2
  EXPECT_EQ(open_machine_audio(), nullptr);
#else
  AudioDriverEnvironment environment("no-such-driver", "/dev/null");
  EXPECT_EQ(open_machine_audio(), nullptr);
  // The failed start left SDL's audio shut, so a later attempt starts afresh.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
#endif
}

}  // namespace
}  // namespace kc
