// The real program with a real sound server: a PulseAudio server of the test's own, whose
// null sink records what it is given. Once the title's tunes have ended nothing of the
// program wakes at all, and a tone after that silence still reaches the sink whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "audio/pcm_analysis.h"
#include "console/tone.h"
#include "support/private_sound_server.h"
#include "support/process_tree.h"
#include "support/program_on_terminal.h"
#include "support/temp_directory.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// The turns on a processor that all of a process's threads, and those of the processes it
// started (the sound's), have had so far: every wake-up counts, however short.
std::uint64_t wake_ups(pid_t pid) {
  std::uint64_t total = 0;
  for (const auto& task : test::thread_folders(pid)) {
    std::ifstream stat(task / "schedstat");
    std::uint64_t run = 0, waited = 0, slices = 0;
    if (stat >> run >> waited >> slices) total += slices;
  }
  return total;
}

// Waits (at most 30 s) until `done()` holds, looking every 20 ms.
template <typename Condition>
bool wait_until(Condition done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Whether a process has a library of that name mapped.
bool maps_library(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

// The table the game needs to start, in the test's folder.
void put_table_in(const test::TempDirectory& folder) {
  fs::copy_file(fs::path(KC_SOURCE_DIR) / "packaging" / "SCORE.DTA", folder.path() / "SCORE.DTA");
}

// A private server for each test, and the game's folder.
class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::PrivateSoundServer::installed()) GTEST_SKIP() << "pulseaudio is not installed";
    server.emplace();
    ASSERT_TRUE(server->ready()) << "the sound server did not start";
    put_table_in(folder);
  }

  std::optional<test::PrivateSoundServer> server;
  const test::TempDirectory folder{"kc-sound"};
};

std::vector<test::SoundSegment> tones_in(const std::vector<std::int16_t>& pcm) {
  // Gaps of at least 10 ms: the smoothed edges of a square wave touch 0 now and then.
  return test::sound_segments(pcm, test::SinkRecording::kRate / 100);
}

TEST_F(SoundServer, SilentAtTheMenuAfterTheTitleTunesAndABeepAfterThatReachesTheSink) {
  const test::SinkRecording recording(*server);

  test::ProgramOnTerminal game({KC_BINARY}, folder.path(), server->address());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_for("PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"));
  game.type(" ");
  ASSERT_TRUE(game.wait_for("Enter the number of your choice"));

  // The title's two tunes, all their notes, and then the stream closes.
  const std::string notes = "ABCBCAFGEGFEABCFGGF";
  ASSERT_TRUE(wait_until([&] { return tones_in(recording.samples()).size() >= notes.size(); }));
  ASSERT_TRUE(wait_until([&] { return server->streams() == 0; }))
      << "the stream stays open after the tunes";
  // The quiet itself is what is looked at here: two seconds at the menu, no key typed.
  const std::uint64_t before = wake_ups(game.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(wake_ups(game.pid()), before) << "the game woke at the menu with nothing to do";

  // A choice out of range beeps.
  game.type("0 ");
  ASSERT_TRUE(game.wait_for("YOU MUST ENTER A NUMBER FROM 1 TO 17"));
  const std::size_t beep_frames =
      static_cast<std::size_t>(kBeepTone.duration_us * test::SinkRecording::kRate / 1'000'000);
  std::vector<std::int16_t> pcm;
  ASSERT_TRUE(wait_until([&] {
    pcm = recording.samples();
    const auto tones = tones_in(pcm);
    // Complete once the recording has gone on past the beep's end.
    return tones.size() > notes.size() && pcm.size() > tones.back().end + beep_frames / 4;
  })) << "the beep never reached the sink";

  const auto tones = tones_in(pcm);
  ASSERT_EQ(tones.size(), notes.size() + 1);
  const int rate = test::SinkRecording::kRate;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const bool beep = i == notes.size();
    SCOPED_TRACE(beep ? std::string("the beep") : std::string("note ") + notes[i]);
    const std::span<const std::int16_t> sound(pcm.data() + tones[i].begin, tones[i].length());
    const double wanted_hz = beep ? kBeepTone.frequency_hz : note_frequency_hz(notes[i]);
    EXPECT_NEAR(test::measured_frequency_hz(sound, rate), wanted_hz, 2.0);
    const double wanted_us = static_cast<double>(beep ? kBeepTone.duration_us : kNoteDurationUs);
    // A tone that opens a stream may lose the start of its recording, up to the sink's
    // latency (some 20 ms here): the server rewinds the sink to mix a new stream in sooner,
    // and the sink's monitor, which has already passed on the samples rewound over, never
    // gets them again. Its end, and every later tone, keep their exact place.
    const bool opens_a_stream = i == 0 || beep;
    const double length_us = static_cast<double>(tones[i].length()) * 1e6 / rate;
    EXPECT_LE(length_us, wanted_us + 1'000.0);
    EXPECT_GE(length_us, wanted_us - (opens_a_stream ? 30'000.0 : 1'000.0));
    if (i > 0 && !beep) {
      const double gap_us = static_cast<double>(tones[i].begin - tones[i - 1].end) * 1e6 / rate;
      EXPECT_NEAR(gap_us, static_cast<double>(kNoteGapUs), 1'000.0);
    }
  }
}

TEST_F(SoundServer, TheTitleTunesDoNotKeepTheServerAwake) {
  // No recording here: its own stream would set how often the sink runs.

  // The title's tunes play for some nine seconds from the start, in one stream, and are still
  // playing when the prompt comes, six seconds in. From the stream's opening to the prompt,
  // nothing asks the server anything.
  test::ProgramOnTerminal game({KC_BINARY}, folder.path(), server->address());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(wait_until([&] { return server->streams() == 1; })) << "no stream for the tunes";
  const std::uint64_t before = wake_ups(server->pid());
  const auto opened = std::chrono::steady_clock::now();
  ASSERT_TRUE(game.wait_for("PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"));
  const std::uint64_t after = wake_ups(server->pid());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  ASSERT_EQ(server->streams(), 1) << "the tunes ended before the prompt";
  const double a_second = static_cast<double>(after - before) / seconds;
  // A stream that asks for its buffers to fit a total latency leaves the sink what is over
  // once the stream's own buffer has its share. Left nothing, the sink runs at the least
  // latency it has: a null sink woke the server 2,000 times a second, where 50 ms of the
  // sink's own make it some 50.
  EXPECT_LT(a_second, 200.0) << "over the " << seconds << " s of the tunes before the prompt";
}

// The sound libraries and what they bring load in a process of the game's own, never in the
// game's, which stays as small as a game built without sound: with them, every wake-up of a
// round cost the game's process more.
TEST_F(SoundServer, TheSoundLibrariesLoadInAProcessApartFromTheGames) {
  test::ProgramOnTerminal game({KC_BINARY}, folder.path(), server->address());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(wait_until([&] { return server->streams() == 1; })) << "no stream for the tunes";
  const std::vector<pid_t> processes = test::process_tree(game.pid());
  ASSERT_EQ(processes.size(), 2u) << "the game and its sound";
  EXPECT_TRUE(maps_library(processes[1], "libpulse")) << "the sound plays elsewhere";
  EXPECT_FALSE(maps_library(game.pid(), "libpulse"));
  EXPECT_FALSE(maps_library(game.pid(), "libSDL2"));
}

// Where no server answers, the bell rings on the game's own terminal and the process that
// looked for a device ends, with every library it loaded to look.
TEST(NoSoundServer, TheSoundProcessEndsAndTheGameLoadedNoSoundLibrary) {
  const test::TempDirectory folder("kc-sound");
  put_table_in(folder);
  const std::string nobody = "unix:" + (folder.path() / "no-server").string();

  test::ProgramOnTerminal game({KC_BINARY}, folder.path(), nobody);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_for("PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"));
  EXPECT_TRUE(wait_until([&] { return test::process_tree(game.pid()).size() == 1; }))
      << "the sound process stays without a device";
  EXPECT_FALSE(maps_library(game.pid(), "libpulse"));
  EXPECT_FALSE(maps_library(game.pid(), "libSDL2"));
}

}  // namespace
}  // namespace kc
