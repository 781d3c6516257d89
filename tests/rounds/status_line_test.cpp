#include "rounds/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_host.h"
#include "support/screen_text.h"

namespace kc::test {
namespace {

// A console with a mark on row 1, which moves if anything scrolls.
struct MarkedConsole {
  MarkedConsole() { console.print_at(1, 1, "top"); }
  std::string row(int r) const { return test::row(console.screen(), r); }
  ScriptedHost host;
  Console console{host};
};

void print_status(Console& c, const std::string& name, float score) {
  StatusLine(c, 23, 5).text("Your score is").number(score).text(name).text(" and so on");
}

TEST(StatusLine, PrintsAsTheConsoleDoesWhileNothingWouldScroll) {
  for (const std::string& name : {std::string("Ace"), std::string(60, 'n'), std::string(48, 'n'),
                                  std::string("a\tb"), std::string(58, 'n')}) {
    MarkedConsole status;
    MarkedConsole plain;
    print_status(status.console, name, 120);
    plain.console.locate(23, 5);
    for (const std::string& piece :
         {std::string("Your score is"), std::string(" 120 "), name, std::string(" and so on")}) {
      plain.console.print(piece);
    }
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(status.row(r), plain.row(r)) << name << ", row " << r;
    EXPECT_EQ(status.console.cursor_row(), plain.console.cursor_row()) << name;
    EXPECT_EQ(status.console.cursor_column(), plain.console.cursor_column()) << name;
  }
}

TEST(StatusLine, StopsWhereTheConsoleWouldScroll) {
  struct Case {
    const char* what;
    std::string name;
    std::string row24;
  };
  const std::vector<Case> cases = {
      // On row 24 a piece that does not fit would start on the next row: it and the rest go.
      {"PieceDoesNotFitOnRow24", std::string(72, 'n'), std::string(72, 'n')},
      // A character in the last cell of row 24 would move the cursor on: the line ends at 79.
      {"NameRunsToTheLastCell", std::string(100, 'n'), std::string(79, 'n')},
      {"LineEndInTheName", "n\rm", "n"},
      {"TabThroughTheLastCell", std::string(73, 'n') + "\tm", std::string(73, 'n')},
  };
  for (const Case& c : cases) {
    MarkedConsole s;
    s.console.locate(24, 1);
    StatusLine(s.console, 24, 1).text(c.name).text(" and so on");
    EXPECT_EQ(s.row(1), "top") << c.what;
    EXPECT_EQ(s.row(24), c.row24) << c.what;
    EXPECT_LE(s.console.cursor_column(), 80) << c.what;
    EXPECT_EQ(s.console.cursor_row(), 24) << c.what;
  }
}

}  // namespace
}  // namespace kc::test
