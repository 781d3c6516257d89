#pragma once

namespace kc {

// Sounds the terminal's own bell once (through curses, so it goes out with the next frame).
void ring_terminal_bell();

}  // namespace kc
