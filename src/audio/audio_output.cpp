#include "audio/audio_output.h"

#include "audio/background_open_sink.h"
#include "audio/bell_sink.h"
#include "audio/session_bus.h"

#if defined(KC_HAVE_PULSE) || defined(KC_HAVE_SDL2)
#include "audio/on_demand_sink.h"
#endif
#ifdef KC_HAVE_PULSE
#include "audio/pulse_simple_device.h"
#endif
#ifdef KC_HAVE_SDL2
#include "audio/sdl_audio_device.h"
#endif

namespace kc {

std::unique_ptr<AudioSink> open_machine_audio() {
#ifdef KC_HAVE_PULSE
  // The sound server straight, where there is one: a few libraries, where SDL2 would load
  // its fifty and then reach the same server.
  if (auto sink = OnDemandSink::open(std::make_unique<PulseSimpleDevice>())) return sink;
#endif
#ifdef KC_HAVE_SDL2
  if (auto sink = OnDemandSink::open(std::make_unique<SdlAudioDevice>())) return sink;
#endif
  return nullptr;
}

std::unique_ptr<AudioSink> make_audio_sink(std::function<void()> ring_bell) {
  auto bell = [ring_bell = std::move(ring_bell)]() -> std::unique_ptr<AudioSink> {
    return std::make_unique<BellSink>(ring_bell);
  };
#if defined(KC_HAVE_PULSE) || defined(KC_HAVE_SDL2)
  keep_sound_from_starting_a_session_bus();  // before the opening thread starts
  return std::make_unique<BackgroundOpenSink>(&open_machine_audio, std::move(bell));
#else
  return bell();
#endif
}

}  // namespace kc
