/*
 * Picks SDL or no device at compile time, so builds without KC_HAVE_SDL2 need no SDL sink header.
 */
#include "console/audio/machine_audio.h"

#ifdef KC_HAVE_SDL2
#include "console/audio/sdl_audio_sink.h"
#endif

namespace kc {

std::unique_ptr<AudioSink> open_machine_audio() {
#ifdef KC_HAVE_SDL2
  return SdlAudioSink::open();
#else
  return nullptr;
#endif
}

}  // namespace kc
