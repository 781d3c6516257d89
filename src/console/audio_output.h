#pragma once
#include <memory>

#include "console/audio_sink.h"

namespace kc {

// The sound output the terminal host uses: the machine's sound system when a device opens,
// else the terminal bell for beeps.
std::unique_ptr<AudioSink> make_default_audio_sink();

}  // namespace kc
