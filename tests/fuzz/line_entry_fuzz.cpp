// Line entry under any keys, from any place on the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_entry.h"
#include "console/pc_key.h"
#include "console/scripted_host.h"
#include "fuzz/fuzz_input.h"

namespace {

using kc::PcKey;

constexpr std::size_t kMostKeysHeld = 79;

// Input: a byte of flags (bit 0 name mode, bit 1 single-cell keys only), the start row and
// column, then one byte per key. In the general form byte 0 and the next byte are a key
// without a character code (NUL and a scan code), every other byte the character itself. With
// single-cell keys only, a byte is a printable character, Backspace, Enter or (rarely) the
// ending space.
PcKey general_key(kc::fuzz::FuzzInput& in) {
  const std::uint8_t b = in.byte();
  return b == 0 ? PcKey::extended(in.byte()) : PcKey::character(b);
}

// Whether the key's echo carries a code the print acts on (a line end, a tab, a clear, a
// cursor move); such a key may move the echo to other rows, as it does everywhere.
bool echo_acts(PcKey key, kc::LineEntryMode mode) {
  const std::string text = key.text();
  if (text == "\b" || (text == "\r" && mode == kc::LineEntryMode::kName)) return false;
  for (char c : text) {
    if (c == 7 || c == 9 || c == 10 || c == 12 || c == 13 || c == 28 || c == 29) return true;
  }
  return false;
}

PcKey single_cell_key(std::uint8_t b) {
  if (b < 200) return PcKey::character(static_cast<std::uint8_t>('!' + b % 94));
  if (b < 240) return PcKey::character(kc::code::kBackspace);
  if (b < 254) return PcKey::character(kc::code::kEnter);
  return PcKey::character(kc::code::kSpace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  const auto mode = flags & 1 ? kc::LineEntryMode::kName : kc::LineEntryMode::kNumber;
  // Enter in number mode is a line end, so a single-cell entry is typed in name mode.
  const bool single_cells = (flags & 2) != 0 && mode == kc::LineEntryMode::kName;
  const int start_row = 1 + in.byte() % kc::ScreenModel::kRows;
  const int start_column = single_cells ? 1 : 1 + in.byte() % 80;

  kc::ScriptedHost host;
  kc::Console console(host);
  // A screen full of marks shows whatever the entry writes over.
  for (int r = 1; r <= kc::ScreenModel::kRows; ++r) {
    for (int c = 1; c <= 80; ++c) console.poke(r, c, '.');
  }
  console.locate(start_row, start_column);
  const kc::ScreenModel before = console.screen();

  bool any_echo_acts = false;
  while (!in.empty()) {
    // Keys come in bursts and after pauses of a few milliseconds.
    host.after_ms(in.byte() % 4);
    const PcKey key = single_cells ? single_cell_key(in.byte()) : general_key(in);
    any_echo_acts = any_echo_acts || echo_acts(key, mode);
    host.press(key);
  }
  host.press(PcKey::character(kc::code::kSpace));
  const std::vector<std::string> slots = kc::line_entry(console, mode);

  // The keys held and the space that ended the entry.
  KC_FUZZ_CHECK(!slots.empty() && slots.size() <= kMostKeysHeld + 1);
  KC_FUZZ_CHECK(slots.back() == " ");
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    KC_FUZZ_CHECK(slots[i] != " ");
    KC_FUZZ_CHECK(slots[i].size() == 1 || (slots[i].size() == 2 && slots[i][0] == '\0'));
    if (mode == kc::LineEntryMode::kName) KC_FUZZ_CHECK(slots[i] != "\r");
  }
  const kc::ScreenModel& screen = console.screen();
  KC_FUZZ_CHECK(screen.cursor().row >= 1 && screen.cursor().row <= kc::ScreenModel::kRows);
  KC_FUZZ_CHECK(screen.cursor().column >= 1 && screen.cursor().column <= screen.width());
  if (!single_cells) {
    // The echo of 79 keys of up to two cells each needs the start row and the two below it;
    // however the keys are typed and taken back, it never strays beyond them. (From row 23
    // on it would scroll, as any print does there.)
    const int last_row = start_row + 2;
    if (any_echo_acts || last_row >= 24) return 0;
    KC_FUZZ_CHECK(screen.cursor().row >= start_row && screen.cursor().row <= last_row);
    for (int r = 1; r <= kc::ScreenModel::kRows; ++r) {
      if (r < start_row || r > last_row) KC_FUZZ_CHECK(screen.row_bytes(r) == before.row_bytes(r));
    }
    return 0;
  }

  // One cell per key from column 1: the text stays on its row, reads as the keys held, and
  // the cursor stands right behind it; no other row changes.
  std::string held;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) held += slots[i];
  KC_FUZZ_CHECK(screen.cursor().row == start_row);
  KC_FUZZ_CHECK(screen.cursor().column == static_cast<int>(held.size()) + 1);
  KC_FUZZ_CHECK(screen.row_bytes(start_row).substr(0, held.size()) == held);
  for (int r = 1; r <= kc::ScreenModel::kRows; ++r) {
    if (r != start_row) KC_FUZZ_CHECK(screen.row_bytes(r) == before.row_bytes(r));
  }
  return 0;
}
