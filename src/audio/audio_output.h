#pragma once
#include <functional>
#include <memory>

#include "audio/audio_sink.h"

namespace kc {

// The machine's own sound output when this build has one (a PulseAudio server, else SDL2)
// and it answers;
// nullptr otherwise.
std::unique_ptr<AudioSink> open_machine_audio();

// The one choice of sound output: the machine's sound system when a device opens, else
// beeps ring `ring_bell` (the host's bell) and notes are silent. The console keeps the
// queue's pace itself, so the game runs at the same speed either way. The device is opened
// in the background (see BackgroundOpenSink), so this returns at once.
std::unique_ptr<AudioSink> make_audio_sink(std::function<void()> ring_bell);

// The same choice, with the device and its libraries in a process of their own (see
// SoundProcess), forked here: for the terminal program, whose process then maps no more than
// a build without sound. The window keeps its sound in its own process, where SDL2 is loaded
// for the picture anyway.
std::unique_ptr<AudioSink> make_separate_audio_sink(std::function<void()> ring_bell);

}  // namespace kc
