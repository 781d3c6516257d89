#include "lessons/typing_check.h"

#include <gtest/gtest.h>

#include "content/content.h"
#include "lessons/lesson_setup.h"

namespace kc::test {
namespace {

constexpr const char* kErrorStart = "You made an error with your last keystroke.  ";

// The text on row 11, as a page shows it before the check starts.
class TypingCheckTest : public ::testing::Test {
 protected:
  TypingOutcome check(std::string_view text) {
    s.console.print_line_at(11, 1, text);
    return typing_check(s.console, text);
  }
  // Runs the check until it waits for a key the script does not have.
  void check_until_waiting(std::string_view text) { EXPECT_THROW(check(text), ScriptExhausted); }
  void expect_cursor(int row, int column, bool visible) {
    const auto& cursor = s.console.screen().cursor();
    EXPECT_EQ(cursor.row, row);
    EXPECT_EQ(cursor.column, column);
    EXPECT_EQ(cursor.visible, visible);
  }

  Scenario s;
};

TEST_F(TypingCheckTest, EchoesRightKeysUnderTheText) {
  s.host.type("asd");
  check_until_waiting("asdf jkl;");
  EXPECT_EQ(s.row(11), "asdf jkl;");
  EXPECT_EQ(s.row(12), "asd");
  EXPECT_EQ(s.row(14), "");
  EXPECT_EQ(s.beeps(), 0);
  expect_cursor(12, 4, true);
}

TEST_F(TypingCheckTest, TheLastRightKeyClearsTheEchoRowAndHidesTheCursor) {
  s.host.type("asdf jkl;");
  EXPECT_EQ(check("asdf jkl;"), kTypingCompleted);
  EXPECT_EQ(s.row(11), "asdf jkl;");
  EXPECT_EQ(s.row(12), "");
  EXPECT_FALSE(s.console.screen().cursor().visible);
  EXPECT_EQ(s.beeps(), 0);
}

TEST_F(TypingCheckTest, AWrongKeyBeepsAndNamesTheExpectedKey) {
  s.host.type("as").type("x");
  check_until_waiting("asdf");
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(12), "asx");
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the correct key `d'.");
  // The cursor rests on the wrong key, ready for the next one to overwrite it.
  expect_cursor(12, 3, true);
}

TEST_F(TypingCheckTest, FortyKeysSentAtOnceAreAllTakenInOrder) {
  // A drill line pasted, four wrong keys among its keys: each wrong key beeps and the right
  // one after it goes on, so a key lost or taken out of order leaves the line unfinished.
  const std::string line = "asdf jkl; fdsa ;lkj asdf jkl; fdsa ;";
  std::string burst;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i % 9 == 3) burst += 'q';
    burst += line[i];
  }
  ASSERT_EQ(burst.size(), 40u);
  s.host.type(burst);
  EXPECT_EQ(check(line), kTypingCompleted);
  EXPECT_EQ(s.beeps(), 4);
  EXPECT_EQ(s.host.keys_left(), 0u);
  EXPECT_EQ(s.host.clock_us(), 0);
}

TEST_F(TypingCheckTest, AnExpectedBlankAsksForTheSpaceBar) {
  s.host.type("asdf").type("j");
  check_until_waiting("asdf jkl;");
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the space bar.");
  EXPECT_EQ(s.row(12), "asdfj");
}

TEST_F(TypingCheckTest, CaseMattersAndTheMessageNamesTheUpperCaseLetter) {
  const std::string_view line = content::drill_line(16, 1);
  const std::size_t l = line.find('L');
  ASSERT_NE(l, std::string_view::npos);
  s.host.type(line.substr(0, l)).type("l");
  check_until_waiting(line);
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the correct key `L'.");
  expect_cursor(12, static_cast<int>(l) + 1, true);
}

TEST_F(TypingCheckTest, TwoWrongKeysInARowBeepTwiceAndKeepTheMessage) {
  s.host.type("a").type("xy");
  check_until_waiting("abc");
  EXPECT_EQ(s.beeps(), 2);
  EXPECT_EQ(s.row(12), "ay");
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the correct key `b'.");
  expect_cursor(12, 2, true);
}

TEST_F(TypingCheckTest, ARightKeyAfterAWrongOneErasesTheMessageAndReplacesTheKey) {
  s.host.type("a").type("x").type("b");
  check_until_waiting("abc");
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(12), "ab");
  EXPECT_EQ(s.row(14), "");
  expect_cursor(12, 3, true);
}

TEST_F(TypingCheckTest, AShorterMessageLeavesNothingOfALongerOne) {
  // A wrong key at a letter, the right letter, then a wrong key at the blank.
  s.host.type("a").type("x").type("b").type("y");
  check_until_waiting("ab c");
  EXPECT_EQ(s.beeps(), 2);
  EXPECT_EQ(s.row(12), "aby");
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the space bar.");
}

TEST_F(TypingCheckTest, AKeyWithoutACharacterIsEchoedAsTwoCellsAndIsWrong) {
  s.host.type("a").press(kCursorUp);
  check_until_waiting("abcd");
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.cells(12, 1, 3), (std::string{'a', '\0', static_cast<char>(scan::kUp)}));
  EXPECT_EQ(s.row(14), std::string(kErrorStart) + "Please press the correct key `b'.");
  expect_cursor(12, 2, true);
}

TEST_F(TypingCheckTest, TheRightKeyAfterATwoCellKeyOverwritesOneCellAtATime) {
  s.host.type("a").press(kCursorUp).type("b");
  check_until_waiting("abcd");
  EXPECT_EQ(s.cells(12, 1, 3), (std::string{'a', 'b', static_cast<char>(scan::kUp)}));
  EXPECT_EQ(s.row(14), "");
}

TEST_F(TypingCheckTest, ALineIsFinishedAfterATwoCellKey) {
  s.host.type("a").press(kCursorUp).type("bcd");
  EXPECT_EQ(check("abcd"), kTypingCompleted);
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(12), "");
}

TEST_F(TypingCheckTest, ControlKeysActAsTheConsolePrintsThem) {
  struct Case {
    const char* name;
    char key;
    const char* echo_row;  // row 12 after "a", a wrong "x" and the control key
    int beeps;
  };
  const Case cases[] = {
      // Enter moves the print on to the next row and writes nothing over the x.
      {"Enter", 13, "ax", 2},
      // A tab writes blanks up to the next tab stop, over the x.
      {"Tab", 9, "a", 2},
      // The bell code rings on its own as it is printed, besides the wrong-key beep.
      {"bell", 7, "ax", 3},
      // Ctrl-L clears the screen like any print of a form feed.
      {"form feed", 12, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario t;
    t.host.type("ax").press(PcKey::character(static_cast<std::uint8_t>(c.key)));
    t.console.print_line_at(11, 1, "abc");
    EXPECT_THROW(typing_check(t.console, "abc"), ScriptExhausted);
    EXPECT_EQ(t.row(12), c.echo_row);
    EXPECT_EQ(t.row(13), "");
    EXPECT_EQ(t.beeps(), c.beeps);
    EXPECT_EQ(t.row(14), std::string(kErrorStart) + "Please press the correct key `b'.");
    EXPECT_EQ(t.console.screen().cursor().row, 12);
    EXPECT_EQ(t.console.screen().cursor().column, 2);
  }
}

TEST_F(TypingCheckTest, PagingCodesEndTheCheckAtOnceAndWriteNothing) {
  struct Case {
    PcKey key;
    PageKey outcome;
  };
  const Case cases[] = {
      {PcKey::character(130), PageKey::kF1},          {kF1, PageKey::kF1},
      {PcKey::character(131), PageKey::kF2},          {kF2, PageKey::kF2},
      {PcKey::character(132), PageKey::kF3},          {kF3, PageKey::kF3},
      {PcKey::character(133), PageKey::kWordDrillF2}, {kEsc, PageKey::kEscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    Scenario t;
    t.host.type("ax").press(c.key).type("bc");
    t.console.print_line_at(11, 1, "abc");
    EXPECT_EQ(typing_check(t.console, "abc"), c.outcome);
    EXPECT_EQ(t.row(12), "ax");
    // The message of the wrong key before stays, and the cursor where it was.
    EXPECT_EQ(t.row(14), std::string(kErrorStart) + "Please press the correct key `b'.");
    EXPECT_EQ(t.console.screen().cursor().row, 12);
    EXPECT_EQ(t.console.screen().cursor().column, 2);
    EXPECT_EQ(t.beeps(), 1);
    // The keys after the paging key are left for the next page.
    EXPECT_EQ(t.console.wait_key(), "b");
  }
}

}  // namespace
}  // namespace kc::test
