#include "terminal/key_strings.h"

#include <string>

#include "terminal/curses_api.h"

namespace kc {
namespace {

struct Capability {
  const char* name;
  std::optional<PcKey> key;
};

constexpr PcKey ext(std::uint8_t scan_code) {
  return PcKey::extended(scan_code);
}

// The description's names of the keys and the PC keys they are. The keypad's corner keys
// (A1, A3, C1, C3) are its Home, PgUp, End and PgDn; the VT220's Find and Select keys stand
// where a PC has Home and End. Backspace comes first: a terminal whose Backspace sends what another
// of its keys does (^H, the cursor left of some old terminals) has it typed as Backspace, the key a
// typist presses.
const Capability kKeys[] = {
    {"kbs", PcKey::character(code::kBackspace)},
    {"kf1", ext(scan::function_key(1))},
    {"kf2", ext(scan::function_key(2))},
    {"kf3", ext(scan::function_key(3))},
    {"kf4", ext(scan::function_key(4))},
    {"kf5", ext(scan::function_key(5))},
    {"kf6", ext(scan::function_key(6))},
    {"kf7", ext(scan::function_key(7))},
    {"kf8", ext(scan::function_key(8))},
    {"kf9", ext(scan::function_key(9))},
    {"kf10", ext(scan::function_key(10))},
    {"kf11", ext(scan::kF11)},
    {"kf12", ext(scan::kF12)},
    {"kcuu1", ext(scan::kUp)},
    {"kcud1", ext(scan::kDown)},
    {"kcub1", ext(scan::kLeft)},
    {"kcuf1", ext(scan::kRight)},
    {"khome", ext(scan::kHome)},
    {"kend", ext(scan::kEnd)},
    {"kpp", ext(scan::kPageUp)},
    {"knp", ext(scan::kPageDown)},
    {"kich1", ext(scan::kInsert)},
    {"kdch1", ext(scan::kDelete)},
    {"ka1", ext(scan::kHome)},
    {"ka3", ext(scan::kPageUp)},
    {"kc1", ext(scan::kEnd)},
    {"kc3", ext(scan::kPageDown)},
    {"kcbt", ext(scan::kShiftTab)},
    {"kfnd", ext(scan::kHome)},
    {"kslt", ext(scan::kEnd)},
    {"kent", PcKey::character(code::kEnter)},
    // Keys of no PC key: known, so that they are dropped whole rather than typed as ESC and
    // letters.
    {"kb2", std::nullopt},
    {"kbeg", std::nullopt},
    {"kf0", std::nullopt},
};

constexpr int kLastFunctionKey = 63;

bool starts_with_a_control(const std::string& bytes) {
  const auto first = static_cast<unsigned char>(bytes.front());
  return first < 0x20 || first == 0x7F || (first >= 0x80 && first < 0xA0);
}

void add(const char* name, std::optional<PcKey> key, std::vector<KeyString>& out) {
  std::string capability = name;
  const char* value = tigetstr(capability.data());
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return;
  std::string bytes = value;
  if (!starts_with_a_control(bytes)) return;
  out.push_back({std::move(bytes), key});
}

}  // namespace

std::vector<KeyString> read_key_strings() {
  std::vector<KeyString> strings;
  for (const Capability& c : kKeys) add(c.name, c.key, strings);
  for (int n = 13; n <= kLastFunctionKey; ++n) {
    add(("kf" + std::to_string(n)).c_str(), std::nullopt, strings);
  }
  return strings;
}

}  // namespace kc
