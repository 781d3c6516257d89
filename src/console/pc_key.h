#pragma once
#include <cstdint>
#include <string>

namespace kc {

// One key as the PC keyboard reports it: a character code, or code 0 with the scan code for
// keys that have no character (cursor keys, F1 to F10, Insert, Delete...).
struct PcKey {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;

  static constexpr PcKey character(std::uint8_t c) { return PcKey{c, 0}; }
  static constexpr PcKey extended(std::uint8_t s) { return PcKey{0, s}; }
  constexpr bool is_extended() const { return code == 0; }
  // The text one keyboard poll returns for this key: one byte, or NUL and the scan code.
  std::string text() const {
    return is_extended() ? std::string{'\0', static_cast<char>(scan)}
                         : std::string(1, static_cast<char>(code));
  }
  constexpr bool operator==(const PcKey&) const = default;
};

// PC scan codes of the keys without a character code.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftTab = 15;  // Shift+Tab, which has no character code
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t function_key(int n) {
  return static_cast<std::uint8_t>(kF1 + n - 1);
}
}  // namespace scan

// Character codes the game tests for.
namespace code {
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kSpace = 32;
}  // namespace code

}  // namespace kc
