#include "audio/audio_output.h"

#include "audio/bell_sink.h"

#ifdef KC_HAVE_SDL2
#include "audio/sdl_audio_sink.h"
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
  if (auto sink = open_machine_audio()) return sink;
  return std::make_unique<BellSink>(std::move(ring_bell));
}

}  // namespace kc
