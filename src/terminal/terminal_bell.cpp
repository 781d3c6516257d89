/*
 * Rings through curses' beep() and ignores its result, so failure is silent.
 */
#include "terminal/terminal_bell.h"

#include "terminal/curses_api.h"

namespace kc {

void ring_terminal_bell() {
  ::beep();
}

}  // namespace kc
