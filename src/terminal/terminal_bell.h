#pragma once

namespace kc {

// Sounds the terminal's own bell once, through curses' bell capability. Curses sends it at
// once, on its own: it is not part of the host's frames.
void ring_terminal_bell();

}  // namespace kc
