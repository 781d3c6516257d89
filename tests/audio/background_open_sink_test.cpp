#include "audio/background_open_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace kc {
namespace {

// Notes what it was asked to play, in order; a device or a bell, as it is told.
struct RecordingSink final : AudioSink {
  RecordingSink(std::vector<std::string>& log, bool device) : log_(log), device_(device) {}
  void play(const Tone& tone, std::int64_t start_us) override {
    log_.push_back(std::to_string(tone.frequency_hz) + "@" + std::to_string(start_us));
  }
  void stop() override { log_.push_back("stop"); }
  bool plays_through_sound_system() override { return device_; }
  std::vector<std::string>& log_;
  bool device_;
};

// Ticks, as the host does while it waits, until the opening has ended and been taken.
void tick_until_handed_over(BackgroundOpenSink& sink) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sink.chosen() == nullptr && std::chrono::steady_clock::now() < give_up) {
    sink.tick(0);
    std::this_thread::yield();
  }
}

struct OpeningFixture : ::testing::Test {
  std::promise<void> device_answers;
  std::vector<std::string> device_log;
  std::vector<std::string> bell_log;
  bool device_opens = true;

  BackgroundOpenSink::Opener open() {
    return [this, answered = device_answers.get_future().share()]() -> std::unique_ptr<AudioSink> {
      answered.wait();
      if (!device_opens) return nullptr;
      return std::make_unique<RecordingSink>(device_log, true);
    };
  }
  BackgroundOpenSink::Opener bell() {
    return [this] { return std::make_unique<RecordingSink>(bell_log, false); };
  }
};

TEST_F(OpeningFixture, TonesQueuedWhileTheDeviceOpensPlayOnItInOrder) {
  BackgroundOpenSink sink(open(), bell());
  sink.play(Tone{1047, 436'000}, 1'000);
  sink.play(Tone{0, 62'000}, 437'000);
  sink.tick(2'000);
  EXPECT_EQ(sink.chosen(), nullptr) << "the device has not answered yet";
  // A wait wakes up soon to look again, since tones are waiting.
  EXPECT_EQ(sink.next_tick_us(), 2'000 + BackgroundOpenSink::kLookEveryUs);
  device_answers.set_value();
  tick_until_handed_over(sink);
  sink.play(Tone{1319, 436'000}, 499'000);
  EXPECT_EQ(device_log, (std::vector<std::string>{"1047@1000", "0@437000", "1319@499000"}));
  EXPECT_TRUE(bell_log.empty());
}

TEST_F(OpeningFixture, WithoutADeviceTheKeptTonesGoToTheFallbackAtTheirOwnMoments) {
  device_opens = false;
  BackgroundOpenSink sink(open(), bell());
  sink.play(kBeepTone, 5'000);
  device_answers.set_value();
  tick_until_handed_over(sink);
  sink.play(kBeepTone, 300'000);
  EXPECT_EQ(bell_log, (std::vector<std::string>{"800@5000", "800@300000"}));
  EXPECT_TRUE(device_log.empty());
}

TEST_F(OpeningFixture, StoppingWhileTheDeviceOpensWaitsForItAndPlaysNothing) {
  BackgroundOpenSink sink(open(), bell());
  sink.play(kBeepTone, 0);
  std::thread answer([this] { device_answers.set_value(); });
  sink.stop();
  answer.join();
  EXPECT_EQ(device_log, std::vector<std::string>{"stop"});
  sink.play(kBeepTone, 10);
  EXPECT_EQ(device_log, std::vector<std::string>{"stop"}) << "nothing plays after the stop";
}

TEST(BackgroundOpenSink, ASinkNeverUsedNeverOpensADevice) {
  std::atomic<bool> opened{false};
  {
    BackgroundOpenSink sink(
        [&opened]() -> std::unique_ptr<AudioSink> {
          opened = true;
          return nullptr;
        },
        []() -> std::unique_ptr<AudioSink> { return nullptr; });
    sink.stop();
  }
  EXPECT_FALSE(opened) << "a terminal that could not be used needs no sound";
}

// Asked what it plays through before the device has answered, the sink waits for the answer
// and tells of the sink that then plays: the device, or the bell when none opened.
TEST_F(OpeningFixture, TellsWhatPlaysOnlyOnceTheOpeningHasEnded) {
  for (bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "a device opens" : "no device");
    device_answers = std::promise<void>();
    device_opens = opens;
    BackgroundOpenSink sink(open(), bell());
    sink.play(kBeepTone, 0);
    // The device answers late, so a question that did not wait would find no answer yet.
    std::thread answer([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      device_answers.set_value();
    });
    EXPECT_EQ(sink.plays_through_sound_system(), opens);
    answer.join();
    ASSERT_NE(sink.chosen(), nullptr) << "handed over by the question";
    EXPECT_EQ(opens ? device_log : bell_log, std::vector<std::string>{"800@0"});
    device_log.clear();
    bell_log.clear();
  }
}

TEST_F(OpeningFixture, NothingWaitsWhileNothingIsKept) {
  BackgroundOpenSink sink(open(), bell());
  EXPECT_EQ(sink.next_tick_us(), std::nullopt) << "a wait for a key needs no wake-up";
  device_answers.set_value();
  EXPECT_NE(&sink.wait_for_open(), nullptr);
  EXPECT_EQ(sink.chosen(), &sink.wait_for_open());
}

}  // namespace
}  // namespace kc
