#include "audio/audio_output.h"

#include "audio/background_open_sink.h"
#include "audio/bell_sink.h"
#include "audio/session_bus.h"

#ifdef KC_HAVE_SDL2
#include "audio/sdl_audio_device.h"
#endif

namespace kc {

std::unique_ptr<AudioSink> open_machine_audio() {
#ifdef KC_HAVE_SDL2
  return SdlAudioSink::open();
#else
  return nullptr;
#endif
}

std::unique_ptr<AudioSink> make_audio_sink(std::function<void()> ring_bell) {
  auto bell = [ring_bell = std::move(ring_bell)]() -> std::unique_ptr<AudioSink> {
    return std::make_unique<BellSink>(ring_bell);
  };
#ifdef KC_HAVE_SDL2
  keep_sound_from_starting_a_session_bus();  // before the opening thread starts
  return std::make_unique<BackgroundOpenSink>(&open_machine_audio, std::move(bell));
#else
  return bell();
#endif
}

}  // namespace kc
