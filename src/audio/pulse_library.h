#pragma once
#include <pulse/simple.h>

#include <span>

namespace kc {

// The few functions of PulseAudio's simple client library that the sound output uses,
// loaded when sound is first opened. A far lighter way to the sound server than SDL2, which
// reaches the same server through the same client library and brings some fifty more
// libraries with it; it serves PipeWire's PulseAudio service too.
struct PulseLibrary {
  decltype(&pa_simple_new) simple_new = nullptr;
  decltype(&pa_simple_free) simple_free = nullptr;
  decltype(&pa_simple_write) simple_write = nullptr;
};

// The library, loaded at the first call (from any thread); nullptr when it is not installed.
const PulseLibrary* pulse_library();

// The file names the library is looked for under on this system, in order.
std::span<const char* const> pulse_library_names();

}  // namespace kc
