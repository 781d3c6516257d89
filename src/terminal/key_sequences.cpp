/*
 * Turns the tail of an escape sequence into a PC key by searching one constant table from top to
 * bottom. The caller has already split off the byte after ESC; that byte and the rest of the
 * sequence must both equal a row's for its key to be returned. Nothing is remembered between
 * calls, so another spelling needs only another row.
 */
#include "terminal/key_sequences.h"

namespace kc {
namespace {

// The split falls after the first byte behind ESC, even where a second bracket follows: ESC [ A
// has the body "A" and is Up, while ESC [ [ A has the body "[A" and is F1.
struct Spelling {
  char introducer;
  std::string_view body;
  PcKey key;
};

// No pair of introducer and body appears twice, so the order of the rows decides nothing; a new
// row has to keep that. Case counts: ESC O P is F1 but ESC O p is Insert. The VT220 numbers skip
// 16 and 22, hence 15~ for F5 but 17~ for F6.
constexpr Spelling kSpellings[] = {
    // Cursor keys, in normal and in application mode.
    {'[', "A", PcKey::extended(scan::kUp)},
    {'[', "B", PcKey::extended(scan::kDown)},
    {'[', "C", PcKey::extended(scan::kRight)},
    {'[', "D", PcKey::extended(scan::kLeft)},
    {'O', "A", PcKey::extended(scan::kUp)},
    {'O', "B", PcKey::extended(scan::kDown)},
    {'O', "C", PcKey::extended(scan::kRight)},
    {'O', "D", PcKey::extended(scan::kLeft)},
    // Home and End: xterm's two modes, the VT220 keys (tmux, screen, the Linux console), rxvt.
    {'[', "H", PcKey::extended(scan::kHome)},
    {'[', "F", PcKey::extended(scan::kEnd)},
    {'O', "H", PcKey::extended(scan::kHome)},
    {'O', "F", PcKey::extended(scan::kEnd)},
    {'[', "1~", PcKey::extended(scan::kHome)},
    {'[', "4~", PcKey::extended(scan::kEnd)},
    {'[', "7~", PcKey::extended(scan::kHome)},
    {'[', "8~", PcKey::extended(scan::kEnd)},
    // The editing keys.
    {'[', "2~", PcKey::extended(scan::kInsert)},
    {'[', "3~", PcKey::extended(scan::kDelete)},
    {'[', "5~", PcKey::extended(scan::kPageUp)},
    {'[', "6~", PcKey::extended(scan::kPageDown)},
    {'[', "Z", PcKey::extended(scan::kShiftTab)},
    // Function keys: VT100 (ESC O), VT220 (ESC [ n ~) and the Linux console (ESC [ [).
    {'O', "P", PcKey::extended(scan::function_key(1))},
    {'O', "Q", PcKey::extended(scan::function_key(2))},
    {'O', "R", PcKey::extended(scan::function_key(3))},
    {'O', "S", PcKey::extended(scan::function_key(4))},
    {'[', "11~", PcKey::extended(scan::function_key(1))},
    {'[', "12~", PcKey::extended(scan::function_key(2))},
    {'[', "13~", PcKey::extended(scan::function_key(3))},
    {'[', "14~", PcKey::extended(scan::function_key(4))},
    {'[', "15~", PcKey::extended(scan::function_key(5))},
    {'[', "17~", PcKey::extended(scan::function_key(6))},
    {'[', "18~", PcKey::extended(scan::function_key(7))},
    {'[', "19~", PcKey::extended(scan::function_key(8))},
    {'[', "20~", PcKey::extended(scan::function_key(9))},
    {'[', "21~", PcKey::extended(scan::function_key(10))},
    {'[', "23~", PcKey::extended(scan::kF11)},
    {'[', "24~", PcKey::extended(scan::kF12)},
    {'[', "[A", PcKey::extended(scan::function_key(1))},
    {'[', "[B", PcKey::extended(scan::function_key(2))},
    {'[', "[C", PcKey::extended(scan::function_key(3))},
    {'[', "[D", PcKey::extended(scan::function_key(4))},
    {'[', "[E", PcKey::extended(scan::function_key(5))},
    // The keypad in application mode, as a PC keypad with Num Lock off.
    {'O', "w", PcKey::extended(scan::kHome)},
    {'O', "x", PcKey::extended(scan::kUp)},
    {'O', "y", PcKey::extended(scan::kPageUp)},
    {'O', "t", PcKey::extended(scan::kLeft)},
    {'O', "v", PcKey::extended(scan::kRight)},
    {'O', "q", PcKey::extended(scan::kEnd)},
    {'O', "r", PcKey::extended(scan::kDown)},
    {'O', "s", PcKey::extended(scan::kPageDown)},
    {'O', "p", PcKey::extended(scan::kInsert)},
    {'O', "n", PcKey::extended(scan::kDelete)},
    {'O', "M", PcKey::character(code::kEnter)},
    {'O', "j", PcKey::character('*')},
    {'O', "k", PcKey::character('+')},
    {'O', "m", PcKey::character('-')},
    {'O', "o", PcKey::character('/')},
};

}  // namespace

// Only whole bodies match: "1" without its "~" finds nothing, nor does "1;5A", xterm's form of Up
// with Ctrl held.
std::optional<PcKey> pc_key_of_sequence(char introducer, std::string_view body) {
  for (const Spelling& spelling : kSpellings) {
    if (spelling.introducer == introducer && spelling.body == body) return spelling.key;
  }
  return std::nullopt;
}

}  // namespace kc
