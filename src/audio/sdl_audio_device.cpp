#include "audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>

#include "audio/quiet_stderr.h"
#include "audio/sdl_library.h"

namespace kc {
namespace {
// SDL's own log would write to the terminal too.
void discard_log(void*, int, SDL_LogPriority, const char*) {}
}  // namespace

SdlAudioDevice::SdlAudioDevice(const Options& options)
    : options_(options), buffer_frames_(std::clamp(options.buffer_frames, 64, 8192)) {}

SdlAudioDevice::~SdlAudioDevice() {
  close();
  if (subsystem_started_) sdl_library()->quit_subsystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open(Render render, void* context) {
  if (device_ != 0) return true;
  const SdlLibrary* sdl = sdl_library();
  if (sdl == nullptr) return false;
  const QuietStderr quiet;
  if (!subsystem_started_) {
    // SDL would otherwise take over SIGINT and SIGTERM, and the terminal host needs them to
    // restore the terminal before the program ends.
    sdl->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->log_set_output_function(&discard_log, nullptr);
    if (sdl->init_subsystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_started_ = true;
  }
  render_ = render;
  context_ = context;
  SDL_AudioSpec wanted{};
  wanted.freq = options_.sample_rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(std::clamp(options_.buffer_frames, 64, 8192));
  wanted.callback = &SdlAudioDevice::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants, so the callback always
  // gets the format the synthesiser renders.
  device_ = sdl->open_audio_device(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    sdl->quit_subsystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
    return false;
  }
  buffer_frames_ = obtained.samples;
  sdl->pause_audio_device(device_, 0);
  return true;
}

void SdlAudioDevice::close() {
  if (device_ == 0) return;
  // Pausing waits for a callback in progress; closing then ends the audio thread, which
  // never blocks on anything of ours, so this returns within one buffer.
  sdl_library()->pause_audio_device(device_, 1);
  sdl_library()->close_audio_device(device_);
  device_ = 0;
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int length) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->render_(device->context_, reinterpret_cast<std::int16_t*>(stream),
                  static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

}  // namespace kc
