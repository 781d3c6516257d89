#include "audio/audio_output.h"

#include "audio/background_open_sink.h"
#include "audio/bell_sink.h"
#include "audio/session_bus.h"
#include "audio/sound_process.h"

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

namespace {

BackgroundOpenSink::Opener bell_of(std::function<void()> ring_bell) {
  return [ring_bell = std::move(ring_bell)]() -> std::unique_ptr<AudioSink> {
    return std::make_unique<BellSink>(ring_bell);
  };
}

}  // namespace

std::unique_ptr<AudioSink> make_audio_sink(std::function<void()> ring_bell) {
#if defined(KC_HAVE_PULSE) || defined(KC_HAVE_SDL2)
  keep_sound_from_starting_a_session_bus();  // before the opening thread starts
  return std::make_unique<BackgroundOpenSink>(&open_machine_audio, bell_of(std::move(ring_bell)));
#else
  return bell_of(std::move(ring_bell))();
#endif
}

std::unique_ptr<AudioSink> make_separate_audio_sink(std::function<void()> ring_bell) {
#if defined(KC_HAVE_PULSE) || defined(KC_HAVE_SDL2)
  keep_sound_from_starting_a_session_bus();  // before the fork, so the process has it too
  auto process = std::make_shared<SoundProcess>(&open_machine_audio);
  // The opening thread only waits for the process's answer; the bell rings here, on the
  // game's own terminal.
  return std::make_unique<BackgroundOpenSink>([process] { return process->open(); },
                                              bell_of(std::move(ring_bell)),
                                              [process] { process->abandon(); });
#else
  return bell_of(std::move(ring_bell))();
#endif
}

}  // namespace kc
