#include "audio/sound_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "audio/background_open_sink.h"
#include "support/temp_directory.h"

namespace kc {
namespace {

// Writes what it is asked to play to a file, a line each, with the process it plays in: the
// test reads there what reached the other process.
struct FileLogSink final : AudioSink {
  explicit FileLogSink(std::string path) : path_(std::move(path)) {}
  void play(const Tone& tone, std::int64_t start_us) override {
    note(std::to_string(tone.frequency_hz) + "/" + std::to_string(tone.duration_us) + "@" +
         std::to_string(start_us) + " in " + std::to_string(getpid()));
  }
  void stop() override { note("stop"); }
  bool plays_through_sound_system() override { return true; }
  void note(const std::string& line) { std::ofstream(path_, std::ios::app) << line << "\n"; }
  std::string path_;
};

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a process of that number still exists (reaped, it does not).
bool exists(pid_t pid) {
  return kill(pid, 0) == 0 || errno != ESRCH;
}

struct SoundProcessTest : ::testing::Test {
  test::TempDirectory folder{"kc-sound-process"};
  std::string log = (folder.path() / "played").string();

  SoundProcess::Opener device() {
    return [path = log] { return std::make_unique<FileLogSink>(path); };
  }
};

TEST_F(SoundProcessTest, TheTonesPlayInTheProcessInTheirOrderUntilTheGameStopsThem) {
  SoundProcess process(device());
  const pid_t sound = process.pid();
  ASSERT_GT(sound, 0);
  std::unique_ptr<AudioSink> sink = process.open();
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(sink->plays_through_sound_system());
  sink->play(Tone{1047, 436'000}, 1'000);
  sink->play(Tone{0, 62'000}, 437'000);
  sink->play(kBeepTone, 499'000);
  sink->stop();  // returns once the process has ended
  const std::string in = " in " + std::to_string(sound);
  EXPECT_EQ(lines_of(log), (std::vector<std::string>{"1047/436000@1000" + in, "0/62000@437000" + in,
                                                     "800/220000@499000" + in, "stop"}));
  EXPECT_FALSE(exists(sound));
}

TEST_F(SoundProcessTest, WithoutADeviceTheProcessEndsAndTheGameHasNoSink) {
  SoundProcess process([] { return std::unique_ptr<AudioSink>(); });
  const pid_t sound = process.pid();
  ASSERT_GT(sound, 0);
  EXPECT_EQ(process.open(), nullptr);
  EXPECT_FALSE(exists(sound)) << "the process stays after finding no device";
}

TEST_F(SoundProcessTest, AProcessNeverAskedToOpenEndsWithTheGame) {
  pid_t sound = -1;
  {
    SoundProcess process(device());
    sound = process.pid();
    ASSERT_GT(sound, 0);
  }
  EXPECT_FALSE(exists(sound));
  EXPECT_TRUE(lines_of(log).empty()) << "the device was opened without being asked for";
}

// A lock or a terminal held through a descriptor the process inherited would outlive the
// game's own closing of it. Here a pipe stands for them: its reading end sees its end only
// once every copy of the writing end is closed.
TEST_F(SoundProcessTest, TheProcessHoldsNoneOfTheGamesDescriptors) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  SoundProcess process(device());
  close(ends[1]);
  pollfd end{ends[0], POLLIN, 0};
  ASSERT_EQ(poll(&end, 1, 30'000), 1) << "the process still holds the pipe";
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 0);
  close(ends[0]);
}

TEST_F(SoundProcessTest, AProcessThatDiedCostsTheGameItsTonesAndNothingElse) {
  SoundProcess process(device());
  const pid_t sound = process.pid();
  std::unique_ptr<AudioSink> sink = process.open();
  ASSERT_NE(sink, nullptr);
  ASSERT_EQ(kill(sound, SIGKILL), 0);
  // Enough tones to fill the socket, were nobody reading it: no SIGPIPE, no wait.
  for (int i = 0; i < 20'000; ++i) sink->play(kBeepTone, i);
  sink->stop();
  EXPECT_FALSE(exists(sound));
}

// Meanwhile the tones kept for the device wake the game every millisecond: past its time the
// opening ends as if there were no device, and the bell takes the tones.
TEST_F(SoundProcessTest, AnOpeningThatTakesTooLongIsGivenUpAsNoDevice) {
  SoundProcess process(
      []() -> std::unique_ptr<AudioSink> {
        for (;;) pause();
      },
      std::chrono::milliseconds(100));
  const pid_t sound = process.pid();
  ASSERT_GT(sound, 0);
  EXPECT_EQ(process.open(), nullptr);
  EXPECT_FALSE(exists(sound));
}

// A sound server that takes the connection and never answers: the game's end (and the
// terminal's restoring after it) must not wait for it.
TEST_F(SoundProcessTest, AnOpeningThatNeverAnswersIsGivenUpAtTheEnd) {
  auto process = std::make_shared<SoundProcess>([]() -> std::unique_ptr<AudioSink> {
    for (;;) pause();
  });
  const pid_t sound = process->pid();
  ASSERT_GT(sound, 0);
  auto sink = std::make_shared<BackgroundOpenSink>(
      [process] { return process->open(); },
      [path = log] { return std::make_unique<FileLogSink>(path); },
      [process] { process->abandon(); });
  sink->play(kBeepTone, 0);  // the first tone starts the opening
  // On a thread of its own, so that a stop that hangs fails the test instead of holding it.
  auto stopped = std::make_shared<std::promise<void>>();
  std::thread([sink, stopped] {
    sink->stop();
    stopped->set_value();
  }).detach();
  ASSERT_EQ(stopped->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the end waits for an opening that never answers";
  EXPECT_FALSE(exists(sound));
  EXPECT_EQ(lines_of(log), std::vector<std::string>{"stop"}) << "the bell took over, and stopped";
}

}  // namespace
}  // namespace kc
