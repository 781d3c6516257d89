#include "terminal/key_sequences.h"

#include <cstdint>

namespace kc {
namespace {

struct Spelling {
  char introducer;
  std::string_view body;
  PcKey key;
};

constexpr PcKey ext(std::uint8_t scan_code) {
  return PcKey{0, scan_code};
}
constexpr PcKey ch(char c) {
  return PcKey{static_cast<std::uint8_t>(c), 0};
}
constexpr PcKey fn(int n) {
  return PcKey{0, scan::function_key(n)};
}

// Shift+Tab, which a PC reports as NUL and this scan code.
constexpr std::uint8_t kShiftTabScan = 15;

constexpr Spelling kSpellings[] = {
    // Cursor keys, in normal and in application mode.
    {'[', "A", ext(scan::kUp)},
    {'[', "B", ext(scan::kDown)},
    {'[', "C", ext(scan::kRight)},
    {'[', "D", ext(scan::kLeft)},
    {'O', "A", ext(scan::kUp)},
    {'O', "B", ext(scan::kDown)},
    {'O', "C", ext(scan::kRight)},
    {'O', "D", ext(scan::kLeft)},
    // Home and End: xterm's two modes, the VT220 keys (tmux, screen, the Linux console), rxvt.
    {'[', "H", ext(scan::kHome)},
    {'[', "F", ext(scan::kEnd)},
    {'O', "H", ext(scan::kHome)},
    {'O', "F", ext(scan::kEnd)},
    {'[', "1~", ext(scan::kHome)},
    {'[', "4~", ext(scan::kEnd)},
    {'[', "7~", ext(scan::kHome)},
    {'[', "8~", ext(scan::kEnd)},
    // The editing keys.
    {'[', "2~", ext(scan::kInsert)},
    {'[', "3~", ext(scan::kDelete)},
    {'[', "5~", ext(scan::kPageUp)},
    {'[', "6~", ext(scan::kPageDown)},
    {'[', "Z", ext(kShiftTabScan)},
    // Function keys: VT100 (ESC O), VT220 (ESC [ n ~) and the Linux console (ESC [ [).
    {'O', "P", fn(1)},
    {'O', "Q", fn(2)},
    {'O', "R", fn(3)},
    {'O', "S", fn(4)},
    {'[', "11~", fn(1)},
    {'[', "12~", fn(2)},
    {'[', "13~", fn(3)},
    {'[', "14~", fn(4)},
    {'[', "15~", fn(5)},
    {'[', "17~", fn(6)},
    {'[', "18~", fn(7)},
    {'[', "19~", fn(8)},
    {'[', "20~", fn(9)},
    {'[', "21~", fn(10)},
    {'[', "23~", ext(scan::kF11)},
    {'[', "24~", ext(scan::kF12)},
    {'[', "[A", fn(1)},
    {'[', "[B", fn(2)},
    {'[', "[C", fn(3)},
    {'[', "[D", fn(4)},
    {'[', "[E", fn(5)},
    // The keypad in application mode, as a PC keypad with Num Lock off.
    {'O', "w", ext(scan::kHome)},
    {'O', "x", ext(scan::kUp)},
    {'O', "y", ext(scan::kPageUp)},
    {'O', "t", ext(scan::kLeft)},
    {'O', "v", ext(scan::kRight)},
    {'O', "q", ext(scan::kEnd)},
    {'O', "r", ext(scan::kDown)},
    {'O', "s", ext(scan::kPageDown)},
    {'O', "p", ext(scan::kInsert)},
    {'O', "n", ext(scan::kDelete)},
    {'O', "M", ch(code::kEnter)},
    {'O', "j", ch('*')},
    {'O', "k", ch('+')},
    {'O', "m", ch('-')},
    {'O', "o", ch('/')},
};

}  // namespace

std::optional<PcKey> pc_key_of_sequence(char introducer, std::string_view body) {
  for (const Spelling& spelling : kSpellings) {
    if (spelling.introducer == introducer && spelling.body == body) return spelling.key;
  }
  return std::nullopt;
}

}  // namespace kc
