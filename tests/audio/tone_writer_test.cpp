// The loop that pushes the tones to a sound server, on a stand-in for the server that keeps
// every sample it is sent: what goes out, and when a rest ends.
#include "audio/tone_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "audio/pcm_analysis.h"
#include "audio/square_synth.h"

namespace kc {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48'000;
constexpr std::size_t kBufferFrames = 4'800;  // 100 ms
constexpr std::size_t kStartFrames = 240;     // 5 ms

std::size_t frames_of_ms(int ms) {
  return static_cast<std::size_t>(ms) * kRate / 1'000;
}

// The server's side: every sample sent, and how many renders the writer has asked for.
struct Server {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int16_t> received;
  int sends = 0;
  int renders = 0;
  bool refuses = false;  // as a server that has gone away

  template <typename Condition>
  bool wait_for(Condition condition) {
    std::unique_lock lock(mutex);
    // Far longer than any of these needs, far shorter than the rests the tests set.
    return changed.wait_for(lock, 5s, [&] { return condition(); });
  }
};

class ToneWriterTest : public testing::Test {
 protected:
  // A rest that only a wake() or a close() can end within the test.
  void start(std::chrono::microseconds buffer_time = 60s) {
    writer_ = std::make_unique<ToneWriter>(
        ToneWriter::Options{kBufferFrames, kStartFrames, buffer_time},
        [this](const std::int16_t* samples, std::size_t frames) {
          const std::lock_guard lock(server_.mutex);
          ++server_.sends;
          if (!server_.refuses)
            server_.received.insert(server_.received.end(), samples, samples + frames);
          server_.changed.notify_all();
          return !server_.refuses;
        });
    thread_ = std::thread([this] { writer_->run(&ToneWriterTest::render, this); });
  }

  void TearDown() override {
    if (!writer_) return;
    writer_->close();
    thread_.join();
  }

  static std::size_t render(void* self, std::int16_t* samples, std::size_t frames) {
    auto* test = static_cast<ToneWriterTest*>(self);
    const std::size_t sounded = test->synth_.render(samples, frames);
    const std::lock_guard lock(test->server_.mutex);
    ++test->server_.renders;
    test->server_.changed.notify_all();
    return sounded;
  }

  // Waits until the writer has rendered once more after everything it sent: it rests now.
  bool resting_after(int sends) {
    return server_.wait_for([&] { return server_.sends == sends && server_.renders > sends; });
  }

  std::vector<std::int16_t> received() {
    const std::lock_guard lock(server_.mutex);
    return server_.received;
  }

  SquareSynth synth_{kRate};
  Server server_;
  std::unique_ptr<ToneWriter> writer_;
  std::thread thread_;
};

TEST_F(ToneWriterTest, SendsOnlyTheTonesAndAToneAfterARestFollowsTheLastAtOnce) {
  synth_.push(Tone{1'000, 50'000});
  start();
  ASSERT_TRUE(resting_after(1));
  // The buffer held 50 ms of silence after the tone: none of it went out.
  EXPECT_EQ(received().size(), frames_of_ms(50));

  synth_.push(Tone{500, 30'000});
  writer_->wake();
  ASSERT_TRUE(resting_after(2)) << "the rest did not end for the tone";
  const std::vector<std::int16_t> pcm = received();
  ASSERT_EQ(pcm.size(), frames_of_ms(80)) << "silence was sent between the tones";
  const std::span<const std::int16_t> all(pcm);
  EXPECT_NEAR(test::measured_frequency_hz(all.first(frames_of_ms(50)), kRate), 1'000.0, 2.0);
  EXPECT_NEAR(test::measured_frequency_hz(all.subspan(frames_of_ms(50)), kRate), 500.0, 2.0);
}

TEST_F(ToneWriterTest, AToneShorterThanAStreamStartsWithIsSentWithSilenceToThatLength) {
  synth_.push(Tone{1'000, 2'000});
  start();
  ASSERT_TRUE(resting_after(1));
  const std::vector<std::int16_t> pcm = received();
  ASSERT_EQ(pcm.size(), kStartFrames);
  const auto segments = test::sound_segments(pcm, 1);
  ASSERT_FALSE(segments.empty());
  EXPECT_LE(segments.back().end, frames_of_ms(2));
}

TEST_F(ToneWriterTest, ALongToneGoesOutInWholeBuffersBackToBack) {
  synth_.push(Tone{800, 250'000});
  start();
  ASSERT_TRUE(resting_after(3));
  EXPECT_EQ(received().size(), frames_of_ms(250));
}

TEST_F(ToneWriterTest, AfterTheServerIsLostNothingIsSentButTheTonesRunOut) {
  {
    const std::lock_guard lock(server_.mutex);
    server_.refuses = true;
  }
  synth_.push(Tone{1'000, 300'000});
  synth_.push(Tone{500, 300'000});
  // Renders at 1 ms a buffer, so that the 600 ms of tones run out within the test.
  start(1ms);
  ASSERT_TRUE(server_.wait_for([&] { return synth_.idle(); }));
  const std::lock_guard lock(server_.mutex);
  EXPECT_EQ(server_.sends, 1);
  EXPECT_GE(server_.renders, 6);
}

TEST_F(ToneWriterTest, CloseEndsARestAtOnce) {
  start();
  ASSERT_TRUE(server_.wait_for([&] { return server_.renders >= 1; }));
  writer_->close();
  auto joined = std::async(std::launch::async, [this] { thread_.join(); });
  EXPECT_EQ(joined.wait_for(5s), std::future_status::ready) << "run() kept resting";
  joined.wait();
  writer_.reset();
}

}  // namespace
}  // namespace kc
