#include "audio/tone_writer.h"

#include <algorithm>

namespace kc {

namespace {
ToneWriter::Options checked(ToneWriter::Options options) {
  options.buffer_frames = std::max<std::size_t>(options.buffer_frames, 1);
  options.start_frames = std::clamp<std::size_t>(options.start_frames, 1, options.buffer_frames);
  return options;
}
}  // namespace

ToneWriter::ToneWriter(const Options& options, Send send)
    : options_(checked(options)), send_(std::move(send)), buffer_(options_.buffer_frames) {}

void ToneWriter::run(SoundDevice::Render render, void* context) {
  bool lost = false;
  while (!closing_.load(std::memory_order_acquire)) {
    {
      // A tone queued from here on is in this render, or ends the rest after it.
      const std::lock_guard lock(rest_mutex_);
      woken_ = false;
    }
    const std::size_t sounded = render(context, buffer_.data(), buffer_.size());
    if (sounded > 0 && !lost) {
      // The tones' own samples (the silences within a tune are queued entries, and count),
      // and none of the silence the render put after them.
      if (send_(buffer_.data(), std::max(sounded, options_.start_frames))) continue;
      lost = true;
    }
    rest_until(std::chrono::steady_clock::now() + options_.buffer_time);
  }
}

void ToneWriter::rest_until(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(rest_mutex_);
  rest_.wait_until(lock, until,
                   [this] { return woken_ || closing_.load(std::memory_order_acquire); });
}

void ToneWriter::wake() {
  {
    const std::lock_guard lock(rest_mutex_);
    woken_ = true;
  }
  rest_.notify_one();
}

void ToneWriter::close() {
  {
    const std::lock_guard lock(rest_mutex_);
    closing_.store(true, std::memory_order_release);
  }
  rest_.notify_one();
}

}  // namespace kc
