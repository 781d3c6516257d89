#include "audio/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace kc {
namespace {

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

void keep_sound_from_starting_a_session_bus() {
  // An empty address counts as none: the library would start a bus for it all the same.
  if (set(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) return;
  // Without a display the library has no way to start one.
  if (!set(std::getenv("DISPLAY"))) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); set(runtime)) {
    struct stat bus {};
    if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  // No transport of that name exists, so connecting fails without a process started.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace kc
