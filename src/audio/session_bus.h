#pragma once

namespace kc {

// SDL connects to the desktop's session bus (D-Bus) whenever it starts a subsystem, sound
// included. Where an X display is set but no session bus runs, the D-Bus library then starts
// one for that display, a dbus-launch and a dbus-daemon that outlive the game. The sound needs
// no session bus, so where there is none to find, the library is given an address it cannot
// use and fails at once, starting nothing. A bus the user has (its address set, or the user's
// own at $XDG_RUNTIME_DIR/bus) is found as before. It changes the environment, so it runs
// before any thread does.
void keep_sound_from_starting_a_session_bus();

}  // namespace kc
