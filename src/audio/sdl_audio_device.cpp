#include "audio/sdl_audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio/sdl_library.h"

namespace kc {
namespace {
std::int64_t steady_now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// While SDL looks for a device, the sound libraries under it (ALSA above all) report every
// missing card on stderr, which is the terminal the game is drawn on. Their words mean only
// "no sound here", and the fallback says as much, so they go to /dev/null meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// SDL's own log would write to the terminal too.
void discard_log(void*, int, SDL_LogPriority, const char*) {}
}  // namespace

SdlAudioSink::SdlAudioSink(const Options& options)
    : synth_(options.sample_rate_hz), buffer_frames_(options.buffer_frames) {}

std::unique_ptr<SdlAudioSink> SdlAudioSink::open(const Options& options) {
  const SdlLibrary* sdl = sdl_library();
  if (sdl == nullptr) return nullptr;
  // SDL would otherwise take over SIGINT and SIGTERM, and the terminal host needs them to
  // restore the terminal before the program ends.
  sdl->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl->log_set_output_function(&discard_log, nullptr);
  const QuietStderr quiet;
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(options));
  if (sdl->init_subsystem(SDL_INIT_AUDIO) != 0) return nullptr;
  sink->subsystem_started_ = true;

  SDL_AudioSpec wanted{};
  wanted.freq = sink->synth_.sample_rate_hz();
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(std::clamp(options.buffer_frames, 64, 8192));
  wanted.callback = &SdlAudioSink::callback;
  wanted.userdata = sink.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants, so the callback always
  // gets the format the synthesiser renders.
  sink->device_ = sdl->open_audio_device(nullptr, 0, &wanted, &obtained, 0);
  if (sink->device_ == 0) return nullptr;  // the destructor shuts the subsystem again
  sink->buffer_frames_ = obtained.samples;
  sdl->pause_audio_device(sink->device_, 0);
  return sink;
}

SdlAudioSink::~SdlAudioSink() {
  stop();
  if (subsystem_started_) sdl_library()->quit_subsystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::play(const Tone& tone, std::int64_t /*start_us*/) {
  if (device_ == 0) return;
  if (!synth_.push(tone)) ++dropped_;
}

void SdlAudioSink::stop() {
  if (device_ == 0) return;
  // Pausing waits for a callback in progress; closing then ends the audio thread, which
  // never blocks on anything of ours, so this returns within one buffer.
  sdl_library()->pause_audio_device(device_, 1);
  sdl_library()->close_audio_device(device_);
  device_ = 0;
  synth_.clear();
}

void SdlAudioSink::callback(void* self, std::uint8_t* stream, int length) {
  static_cast<SdlAudioSink*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                         static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void SdlAudioSink::fill(std::int16_t* samples, std::size_t frames) {
  const Tap tap = tap_.load(std::memory_order_acquire);
  if (tap == nullptr) {
    synth_.render(samples, frames);
    return;
  }
  const std::int64_t called_us = steady_now_us();
  synth_.render(samples, frames);
  tap(tap_context_, Buffer{samples, frames, called_us, synth_.playing()});
}

}  // namespace kc
