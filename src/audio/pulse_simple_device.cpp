#include "audio/pulse_simple_device.h"

#include <pulse/simple.h>

#include <chrono>
#include <cstddef>

#include "audio/pulse_library.h"
#include "audio/quiet_stderr.h"

namespace kc {

PulseSimpleDevice::PulseSimpleDevice(const Options& options)
    : options_(options), buffer_(static_cast<std::size_t>(options.buffer_frames)) {}

PulseSimpleDevice::~PulseSimpleDevice() {
  close();
}

bool PulseSimpleDevice::open(Render render, void* context) {
  if (stream_ != nullptr) return true;
  const PulseLibrary* pulse = pulse_library();
  if (pulse == nullptr) return false;
  pa_sample_spec samples{};
  samples.format = PA_SAMPLE_S16NE;
  samples.rate = static_cast<std::uint32_t>(options_.sample_rate_hz);
  samples.channels = 1;
  constexpr std::uint32_t kFrameBytes = sizeof(std::int16_t);
  const auto write_bytes = static_cast<std::uint32_t>(options_.buffer_frames) * kFrameBytes;
  pa_buffer_attr buffering{};
  buffering.maxlength = static_cast<std::uint32_t>(-1);
  buffering.tlength = static_cast<std::uint32_t>(options_.ahead_frames) * kFrameBytes;
  // Playing starts with the first write, and again with the first after a pause: the stream
  // never waits to fill up before a tone sounds.
  buffering.prebuf = write_bytes;
  buffering.minreq = write_bytes;
  buffering.fragsize = static_cast<std::uint32_t>(-1);
  {
    const QuietStderr quiet;
    stream_ = pulse->simple_new(nullptr, "Keycascade", PA_STREAM_PLAYBACK, nullptr, "Tones",
                                &samples, nullptr, &buffering, nullptr);
  }
  if (stream_ == nullptr) return false;
  render_ = render;
  context_ = context;
  closing_.store(false);
  writer_ = std::thread([this] { write_until_closed(); });
  return true;
}

void PulseSimpleDevice::write_until_closed() {
  const PulseLibrary* pulse = pulse_library();
  const auto buffer_time = std::chrono::microseconds(static_cast<std::int64_t>(buffer_.size()) *
                                                     1'000'000 / options_.sample_rate_hz);
  bool lost = false;
  bool idle_already = true;  // the stream's end holds nothing queued
  auto next = std::chrono::steady_clock::now();
  while (!closing_.load(std::memory_order_acquire)) {
    const bool idle = render_(context_, buffer_.data(), buffer_.size()) == 0;
    // Silence for want of tones, after a buffer of it, is not sent: the stream runs dry,
    // costs the server nothing, and plays the next tone as soon as it is written, where
    // silence sent ahead would hold the tone behind it. The silences within a tune are
    // queued entries, and are sent.
    if (!lost && !(idle && idle_already)) {
      // Blocks until the server has room for it.
      if (pulse->simple_write(stream_, buffer_.data(), buffer_.size() * sizeof(std::int16_t),
                              nullptr) >= 0) {
        idle_already = idle;
        next = std::chrono::steady_clock::now();
        continue;
      }
      // The server went away: the rest plays into nothing, so that the sink's timeline goes
      // on and it closes this device once the tones have ended, as if they had played. The
      // next tone connects afresh.
      lost = true;
    }
    // Nothing sent: the rendering keeps the speaker's pace.
    next += buffer_time;
    std::this_thread::sleep_until(next);
  }
}

void PulseSimpleDevice::close() {
  if (stream_ == nullptr) return;
  closing_.store(true, std::memory_order_release);
  if (writer_.joinable()) writer_.join();
  pulse_library()->simple_free(stream_);
  stream_ = nullptr;
}

}  // namespace kc
