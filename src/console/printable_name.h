#pragma once
#include <string>
#include <string_view>

namespace kc {

// The name with every control byte (0 to 31 and 127) as a blank. Printed, such a byte would
// act instead of showing (12 clears the screen, 28 to 31 move the cursor, 13 ends a record),
// so a name never carries one into a status line, the table or the file.
inline std::string with_control_bytes_blank(std::string_view name) {
  std::string printable(name);
  for (char& c : printable) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  return printable;
}

}  // namespace kc
