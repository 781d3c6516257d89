#include "audio/pulse_library.h"

#include <dlfcn.h>

#include "audio/library_loading.h"

namespace kc {
namespace {

// The name its packages install, then Homebrew's and MacPorts' on macOS.
constexpr const char* kNames[] = {
#if defined(__APPLE__)
    "libpulse-simple.0.dylib",
    "/opt/homebrew/lib/libpulse-simple.0.dylib",
    "/opt/local/lib/libpulse-simple.0.dylib",
#else
    "libpulse-simple.so.0",
    "/usr/pkg/lib/libpulse-simple.so.0",
#endif
};

const PulseLibrary* load() {
  void* library = open_first(pulse_library_names(),
                             [](const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); });
  if (library == nullptr) return nullptr;
  static PulseLibrary pulse;
  // Kept loaded for the life of the process, as its threads may still be ending.
  const bool complete = find(library, "pa_simple_new", pulse.simple_new) &&
                        find(library, "pa_simple_free", pulse.simple_free) &&
                        find(library, "pa_simple_write", pulse.simple_write);
  return complete ? &pulse : nullptr;
}

}  // namespace

std::span<const char* const> pulse_library_names() {
  return kNames;
}

const PulseLibrary* pulse_library() {
  static const PulseLibrary* const loaded = load();
  return loaded;
}

}  // namespace kc
