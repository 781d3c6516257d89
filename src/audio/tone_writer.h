#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "audio/sound_device.h"

namespace kc {

// The loop of a device that pushes samples to a sound server, which takes each write as soon
// as it has room for it: renders the queued tones a buffer at a time and sends only what
// belongs to them. Silence for want of tones is never sent, so that a tone queued after the
// last one written goes out at once and plays as soon as the stream reaches it, rather than
// behind silence sent ahead. While nothing plays it renders a buffer of silence at the
// speaker's pace (so that the sink can tell how long nothing has played), and a wake() ends
// that rest at once.
class ToneWriter {
 public:
  struct Options {
    std::size_t buffer_frames = 0;
    // The least a stream that has run dry starts playing with: a tone shorter than this is
    // sent with silence after it, or the server would wait for more.
    std::size_t start_frames = 0;
    std::chrono::microseconds buffer_time{0};
  };
  // Hands the server `frames` samples, blocking until it has room; false when the server has
  // gone away. From then on nothing is sent, but the renders go on at the speaker's pace, so
  // that the sink's timeline runs out as if the tones had played.
  using Send = std::function<bool(const std::int16_t* samples, std::size_t frames)>;

  ToneWriter(const Options& options, Send send);

  // Renders through `render` and sends until close(). Once run() has returned, it may be
  // called again after reopen().
  void run(SoundDevice::Render render, void* context);
  // A tone was queued: the rest, if any, ends now. From any thread, at any time.
  void wake();
  // run() returns after the render or send in progress.
  void close();
  void reopen() { closing_.store(false, std::memory_order_release); }
  // The least a send carries, as the options gave it, within one buffer.
  std::size_t start_frames() const { return options_.start_frames; }

 private:
  void rest_until(std::chrono::steady_clock::time_point until);

  const Options options_;
  const Send send_;
  std::vector<std::int16_t> buffer_;
  std::atomic<bool> closing_{false};
  std::mutex rest_mutex_;
  std::condition_variable rest_;
  bool woken_ = false;  // under rest_mutex_
};

}  // namespace kc
