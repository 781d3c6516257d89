#include "audio/pulse_simple_device.h"

#include <pulse/simple.h>

#include <chrono>
#include <cstddef>

#include "audio/pulse_library.h"
#include "audio/quiet_stderr.h"

namespace kc {

namespace {
ToneWriter::Options writer_options(const PulseSimpleDevice::Options& options) {
  ToneWriter::Options writing;
  writing.buffer_frames = static_cast<std::size_t>(options.buffer_frames);
  writing.start_frames = static_cast<std::size_t>(options.start_frames);
  writing.buffer_time = std::chrono::microseconds(static_cast<std::int64_t>(options.buffer_frames) *
                                                  1'000'000 / options.sample_rate_hz);
  return writing;
}
}  // namespace

PulseSimpleDevice::PulseSimpleDevice(const Options& options)
    : options_(options),
      tones_(writer_options(options), [this](const std::int16_t* samples, std::size_t frames) {
        // Blocks until the server has room for it.
        return pulse_library()->simple_write(stream_, samples, frames * sizeof(std::int16_t),
                                             nullptr) >= 0;
      }) {}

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
  // The stream plays from the first few milliseconds written, at the start and after it has
  // run dry: it never waits to fill up before a tone sounds.
  buffering.prebuf = static_cast<std::uint32_t>(tones_.start_frames()) * kFrameBytes;
  // The server asks for more only once a whole write has room.
  buffering.minreq = write_bytes;
  buffering.fragsize = static_cast<std::uint32_t>(-1);
  {
    const QuietStderr quiet;
    stream_ = pulse->simple_new(nullptr, "Keycascade", PA_STREAM_PLAYBACK, nullptr, "Tones",
                                &samples, nullptr, &buffering, nullptr);
  }
  if (stream_ == nullptr) return false;
  tones_.reopen();
  writer_ = std::thread([this, render, context] { tones_.run(render, context); });
  return true;
}

void PulseSimpleDevice::close() {
  if (stream_ == nullptr) return;
  tones_.close();
  // A write that waits for room ends within one write's time.
  if (writer_.joinable()) writer_.join();
  pulse_library()->simple_free(stream_);
  stream_ = nullptr;
}

}  // namespace kc
