// What the tests type must reach the program byte for byte, whatever tmux's own command
// syntax makes of it: semicolons (a command separator for tmux), a backslash before one, a
// leading dash, shell quoting and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_directory.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

TEST(TmuxTyping, DeliversEveryByteAsTyped) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDirectory dir;
  const std::string out = (dir.path() / "typed").string();
  // Raw mode hands every byte to cat at once, unchanged and without echo.
  TmuxSession pane(80, 10, "stty raw -echo && exec cat > " + shell_quoted(out) + " || sleep 600");
  const char* const texts[] = {
      "lll ;;;",                  // the drill line ends in semicolons
      ";",                        // a semicolon alone
      "a;b;;c",                   // semicolons inside
      "x\\;",                     // a backslash before a semicolon
      "-l -H 3b",                 // looks like options
      "\"q\" 'a' $HOME `id` \\",  // quotes and what a shell would expand
      "Zo\u00e9 ",                // UTF-8
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text is checked on its own, so that one that loses a byte fails alone.
    const std::string before = read_text_file(out);
    pane.type(text);
    EXPECT_TRUE(eventually([&] { return read_text_file(out) == before + text; }))
        << "got: " << read_text_file(out).substr(before.size());
  }
}

}  // namespace
}  // namespace kc::test
