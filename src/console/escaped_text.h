#pragma once
#include <string>
#include <string_view>

namespace kc {

// The text with every control byte written out as \xNN, for a line that carries a path or a
// name to a terminal: printed raw, an escape sequence in a folder's name would retitle the
// terminal, clear it or change its colours. The C1 controls in their UTF-8 form (U+0080 to
// U+009F, which a UTF-8 terminal acts on like ESC [) are written out byte by byte too; every
// other byte, UTF-8 letters included, stays. A backslash stays as it is, so escaping a text
// twice changes nothing: a message escaped where it is made passes unchanged where it is
// printed.
inline std::string with_control_bytes_escaped(std::string_view text) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string visible;
  visible.reserve(text.size());
  const auto write_out = [&](unsigned char byte) {
    visible += "\\x";
    visible += kDigits[byte >> 4];
    visible += kDigits[byte & 15];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1_in_utf8 = byte == 0xc2 && i + 1 < text.size() &&
                            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c1_in_utf8) {
      write_out(byte);
      write_out(static_cast<unsigned char>(text[++i]));
    } else if (byte < 32 || byte == 127) {
      write_out(byte);
    } else {
      visible += text[i];
    }
  }
  return visible;
}

}  // namespace kc
