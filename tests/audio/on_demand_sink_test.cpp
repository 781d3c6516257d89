// The sink that opens its device only while tones play, on a device the test drives itself:
// the test renders the device's buffers, as a sound system's thread would ask for them, so
// the silences are counted in samples and no test waits for real time to pass.
#include <gtest/gtest.h>

#if defined(KC_HAVE_PULSE) || defined(KC_HAVE_SDL2)
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/on_demand_sink.h"
#include "audio/pcm_analysis.h"
#include "console/tone.h"

namespace kc {
namespace {

constexpr int kRate = 48'000;
constexpr std::size_t kBufferFrames = 480;  // 10 ms
constexpr std::int64_t kLingerUs = 100'000;
constexpr std::size_t kLingerFrames = kLingerUs * kRate / 1'000'000;

std::size_t frames_of(std::int64_t us) {
  return static_cast<std::size_t>(us * kRate / 1'000'000);
}

// What the device saw, shared with the test, which keeps it after the sink is gone.
struct DeviceLog {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int opens = 0;
  int closes = 0;
  int refusals_left = 0;  // opens to refuse before one succeeds
  SoundDevice::Render render = nullptr;
  void* context = nullptr;
  std::vector<std::int16_t> played;   // every sample rendered, in order
  std::size_t queued = 0;             // of them, those the sink said belong to queued entries
  std::vector<std::size_t> open_at;   // where in `played` each opening began
  std::vector<std::size_t> close_at;  // where each closing came
};

class FakeDevice final : public SoundDevice {
 public:
  explicit FakeDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
  bool open(Render render, void* context) override {
    const std::lock_guard lock(log_->mutex);
    ++log_->opens;
    if (log_->refusals_left > 0) {
      --log_->refusals_left;
      log_->changed.notify_all();
      return false;
    }
    log_->open = true;
    log_->render = render;
    log_->context = context;
    log_->open_at.push_back(log_->played.size());
    log_->changed.notify_all();
    return true;
  }
  void close() override {
    const std::lock_guard lock(log_->mutex);
    if (!log_->open) return;
    log_->open = false;
    ++log_->closes;
    log_->close_at.push_back(log_->played.size());
    log_->changed.notify_all();
  }
  int sample_rate_hz() const override { return kRate; }
  int buffer_frames() const override { return static_cast<int>(kBufferFrames); }

 private:
  std::shared_ptr<DeviceLog> log_;
};

class OnDemandSinkTest : public testing::Test {
 protected:
  void SetUp() override {
    sink_ = OnDemandSink::open(std::make_unique<FakeDevice>(log_),
                               OnDemandSink::Options{.linger_us = kLingerUs});
    ASSERT_NE(sink_, nullptr);
  }

  // Waits (at most ten seconds, for a slow machine) until the device is in `open` state with
  // `opens` openings so far.
  bool wait_until(bool open, int opens) {
    std::unique_lock lock(log_->mutex);
    return log_->changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return log_->open == open && log_->opens == opens; });
  }

  // Asks the device for `frames` samples in buffers while it is open, as its thread would;
  // returns how many it gave. The lock stands for the sound system's own: closing waits for
  // a buffer in progress.
  std::size_t render(std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
      const std::lock_guard lock(log_->mutex);
      if (!log_->open) break;
      const std::size_t count = std::min(kBufferFrames, frames - done);
      const std::size_t at = log_->played.size();
      log_->played.resize(at + count);
      log_->queued += log_->render(log_->context, log_->played.data() + at, count);
      done += count;
    }
    return done;
  }

  // Renders until the sink closes the device, at most `limit` frames, of which the first
  // `sounding` hold tones.
  std::size_t render_until_closed(std::size_t limit, std::size_t sounding = 0) {
    std::size_t done = 0;
    while (done < limit) {
      const std::size_t given = render(kBufferFrames);
      if (given == 0) break;
      done += given;
      // The keeper closes it soon after the renderer tells it; wait a little for that, in
      // real time, only once the linger has been rendered.
      if (done >= sounding + kLingerFrames) {
        std::unique_lock lock(log_->mutex);
        log_->changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !log_->open; });
        if (!log_->open) break;
      }
    }
    return done;
  }

  std::vector<test::SoundSegment> segments() {
    const std::lock_guard lock(log_->mutex);
    return test::sound_segments(log_->played, frames_of(1'000));
  }

  std::shared_ptr<DeviceLog> log_ = std::make_shared<DeviceLog>();
  std::unique_ptr<OnDemandSink> sink_;
};

TEST_F(OnDemandSinkTest, ClosesAfterTheLingerAndTheNextToneReopensAndPlaysFromItsStart) {
  // Opened once to see that the sound system answers, and closed at once: nothing to play.
  ASSERT_TRUE(wait_until(false, 1));
  EXPECT_EQ(log_->closes, 1);

  for (int opens = 2; opens <= 3; ++opens) {
    SCOPED_TRACE("opening " + std::to_string(opens));
    const std::size_t from = log_->played.size();
    sink_->play(kBeepTone, 0);
    ASSERT_TRUE(wait_until(true, opens));
    // The beep and then only silence, until the device closes once the linger has passed,
    // not before.
    render_until_closed(frames_of(kBeepTone.duration_us) + 20 * kLingerFrames,
                        frames_of(kBeepTone.duration_us));
    ASSERT_TRUE(wait_until(false, opens));
    EXPECT_TRUE(sink_->idle());
    const auto sound = segments();
    ASSERT_EQ(sound.size(), static_cast<std::size_t>(opens - 1));
    const test::SoundSegment& beep = sound.back();
    // The beep starts with the reopened device's first samples (the square wave's first
    // edge is smoothed to 0) and plays whole.
    EXPECT_LE(beep.begin - from, 1u);
    EXPECT_EQ(log_->open_at.back(), from);
    EXPECT_NEAR(static_cast<double>(beep.length()),
                static_cast<double>(frames_of(kBeepTone.duration_us)), 2.0);
    const std::span<const std::int16_t> pcm(log_->played.data() + beep.begin, beep.length());
    EXPECT_NEAR(test::measured_frequency_hz(pcm, kRate), kBeepTone.frequency_hz, 1.0);
    const std::size_t silent = log_->close_at.back() - beep.end;
    EXPECT_GE(silent, kLingerFrames);
    EXPECT_LT(silent, kLingerFrames + 2 * kBufferFrames);
  }
}

// Tones that follow each other without a gap in the queue keep their exact spacing whenever
// they are handed over; a pause in the queue shorter than the linger keeps the device open,
// and only a longer one closes it.
TEST_F(OnDemandSinkTest, APauseInTheQueueClosesTheDeviceOnlyWhenLongerThanTheLinger) {
  struct Case {
    std::int64_t pause_us;  // silence rendered between the two tunes' hand-overs
    int closes_between;
  };
  const Case cases[] = {{0, 0}, {kLingerUs / 2, 0}, {3 * kLingerUs, 1}};
  const Tone note{440, kNoteDurationUs};
  const Tone gap{0, kNoteGapUs};
  for (const Case& c : cases) {
    SCOPED_TRACE("pause " + std::to_string(c.pause_us) + " us");
    TearDown();
    log_ = std::make_shared<DeviceLog>();
    SetUp();
    ASSERT_TRUE(wait_until(false, 1));
    for (int i = 0; i < 2; ++i) {
      sink_->play(note, 0);
      sink_->play(gap, 0);
    }
    ASSERT_TRUE(wait_until(true, 2));
    const std::size_t tune = frames_of(2 * (kNoteDurationUs + kNoteGapUs));
    render(tune);
    // The silences after the notes are the tune's own, to be played; the pause after them is
    // silence for want of tones, which a device need not send.
    EXPECT_NEAR(static_cast<double>(log_->queued), static_cast<double>(tune), 2.0);
    const std::size_t queued_before_pause = log_->queued;
    if (c.closes_between > 0) {
      render_until_closed(frames_of(c.pause_us));
      ASSERT_TRUE(wait_until(false, 2));
    } else {
      EXPECT_EQ(render(frames_of(c.pause_us)), frames_of(c.pause_us));
    }
    EXPECT_EQ(log_->queued, queued_before_pause);
    sink_->play(note, 0);
    ASSERT_TRUE(wait_until(true, 2 + c.closes_between));
    render(frames_of(kNoteDurationUs) + kBufferFrames);
    EXPECT_EQ(log_->closes, 1 + c.closes_between);

    const auto sound = segments();
    ASSERT_EQ(sound.size(), 3u);
    const double spacing = static_cast<double>(frames_of(kNoteDurationUs + kNoteGapUs));
    EXPECT_NEAR(static_cast<double>(sound[1].begin - sound[0].begin), spacing, 1.0);
    if (c.pause_us == 0) {
      EXPECT_NEAR(static_cast<double>(sound[2].begin - sound[1].begin), spacing, 1.0);
    }
    for (const auto& segment : sound) {
      EXPECT_NEAR(static_cast<double>(segment.length()),
                  static_cast<double>(frames_of(kNoteDurationUs)), 2.0);
    }
  }
}

TEST_F(OnDemandSinkTest, ASoundSystemThatRefusesToReopenDropsTheWaitingTonesAndIsTriedAgain) {
  ASSERT_TRUE(wait_until(false, 1));
  {
    const std::lock_guard lock(log_->mutex);
    log_->refusals_left = 1;
  }
  sink_->play(kBeepTone, 0);
  ASSERT_TRUE(wait_until(false, 2));
  // The refused beep is not kept for later: it would sound at the wrong moment.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!sink_->idle() && std::chrono::steady_clock::now() < give_up) {
    std::unique_lock lock(log_->mutex);
    log_->changed.wait_for(lock, std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(sink_->idle());

  const Tone next{1'000, 50'000};
  sink_->play(next, 0);
  ASSERT_TRUE(wait_until(true, 3));
  render(frames_of(next.duration_us) + kBufferFrames);
  const auto sound = segments();
  ASSERT_EQ(sound.size(), 1u);
  const std::span<const std::int16_t> played(log_->played.data() + sound[0].begin,
                                             sound[0].length());
  EXPECT_NEAR(test::measured_frequency_hz(played, kRate), next.frequency_hz, 1.0);
}

TEST_F(OnDemandSinkTest, StopClosesTheDeviceAndLaterTonesOpenNothing) {
  ASSERT_TRUE(wait_until(false, 1));
  sink_->play(kBeepTone, 0);
  ASSERT_TRUE(wait_until(true, 2));
  render(kBufferFrames);
  sink_->stop();
  {
    const std::lock_guard lock(log_->mutex);
    EXPECT_FALSE(log_->open);
    EXPECT_EQ(log_->closes, 2);
  }
  sink_->play(kBeepTone, 0);
  EXPECT_TRUE(sink_->idle());
  sink_.reset();  // joins the keeper: had it opened anything, the log would show it now
  EXPECT_EQ(log_->opens, 2);
}

}  // namespace
}  // namespace kc
#endif
