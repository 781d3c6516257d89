#include "console/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kc {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(EscapedText, ControlBytesShowAsEscapesAndEveryOtherByteStays) {
  const EscapeCase cases[] = {
      {"plain", "/srv/typing", "/srv/typing"},
      {"escape sequences", "a\x1b[2J\x1b]0;t\x07z", "a\\x1b[2J\\x1b]0;t\\x07z"},
      {"line ends and tabs", "a\r\n\tb", "a\\x0d\\x0a\\x09b"},
      {"delete", std::string("x\x7fy"), "x\\x7fy"},
      {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
      // U+009B, the one-byte CSI, in UTF-8; U+011B (C4 9B) is a letter and stays.
      {"C1 control in UTF-8",
       "a\xc2\x9b"
       "31m",
       "a\\xc2\\x9b31m"},
      {"UTF-8 letters", "\xc3\xa9\xc4\x9b\xc2\xa0", "\xc3\xa9\xc4\x9b\xc2\xa0"},
      {"a lone C2 at the end", "a\xc2", "a\xc2"},
      {"backslashes stay", "C:\\x1b", "C:\\x1b"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(with_control_bytes_escaped(c.text), c.shown);
    // Escaped where a message is made and again where it is printed, it reads the same.
    EXPECT_EQ(with_control_bytes_escaped(with_control_bytes_escaped(c.text)), c.shown);
  }
}

}  // namespace
}  // namespace kc
