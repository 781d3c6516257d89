#include "console/line_entry.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace kc::test {
namespace {

using Slots = std::vector<std::string>;

class LineEntryTest : public ::testing::Test {
 protected:
  Slots enter(LineEntryMode mode) {
    s.console.locate(3, 1);
    return line_entry(s.console, mode);
  }
  Scenario s;
};

TEST_F(LineEntryTest, SpaceFirstGivesOneSlotAndEchoesNothing) {
  s.host.type(" ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), Slots{" "});
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.console.cursor_column(), 1);
}

TEST_F(LineEntryTest, BackspaceErasesTheLastKey) {
  s.host.type("ab").press(kBackspace).type("c ");
  EXPECT_EQ(enter(LineEntryMode::kName), (Slots{"a", "c", " "}));
  EXPECT_EQ(s.row(3), "ac");
  EXPECT_EQ(s.console.cursor_column(), 3);  // behind the last echoed key
}

TEST_F(LineEntryTest, BackspaceFirstBlanksColumnOne) {
  s.console.poke(3, 1, 'q');
  s.host.press(kBackspace).type("z ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{"z", " "}));
  EXPECT_EQ(s.row(3), "z");
}

TEST_F(LineEntryTest, TwoBackspacesAfterOneKey) {
  s.host.type("7").press(kBackspace).press(kBackspace).type("4 ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{"4", " "}));
  EXPECT_EQ(s.row(3), "4");
}

TEST_F(LineEntryTest, EnterIsAKeyInNumberModeAndIgnoredInNameMode) {
  s.host.type("5").press(kEnter).type(" ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{"5", "\r", " "}));
  EXPECT_EQ(s.console.cursor_row(), 4);  // the Enter was echoed as a line end

  Scenario t;
  t.host.type("A").press(kEnter).type("b ");
  t.console.locate(3, 1);
  EXPECT_EQ(line_entry(t.console, LineEntryMode::kName), (Slots{"A", "b", " "}));
  EXPECT_EQ(t.row(3), "Ab");
}

TEST_F(LineEntryTest, CursorKeyIsOneSlotOfTwoBytesEchoedAsTwoCells) {
  s.host.press(kCursorUp).type(" ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{std::string("\0H", 2), " "}));
  EXPECT_EQ(s.cells(3, 1, 2), std::string("\0H", 2));
}

TEST_F(LineEntryTest, BackspaceTakesBackBothCellsOfACursorKey) {
  // The next key is echoed where the cursor key's echo stood, however often it happens: the
  // entry never creeps to the right and off its row.
  s.host.type("a");
  for (int i = 0; i < 300; ++i) s.host.press(kCursorUp).press(kBackspace);
  s.host.type("b ");
  EXPECT_EQ(enter(LineEntryMode::kName), (Slots{"a", "b", " "}));
  EXPECT_EQ(s.row(3), "ab");
  EXPECT_EQ(s.console.cursor_row(), 3);
  EXPECT_EQ(s.console.cursor_column(), 3);
  EXPECT_EQ(s.row(4), "");
}

TEST_F(LineEntryTest, BackspaceWithNoKeyLeftGoesToColumnOneWhereverTheCursorIs) {
  // The cursor-left code from column 1 takes the cursor up to the last column of the row
  // above; a Backspace removes that key, and a second one, with no key left to remove,
  // blanks column 1 of that row and leaves the cursor there for the next key.
  s.console.poke(2, 1, 'q');
  s.console.poke(2, 78, 'w');
  s.host.type("\x1d").press(kBackspace).press(kBackspace).type("z ");
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{"z", " "}));
  EXPECT_EQ(s.cells(2, 1, 2), "z ");
  EXPECT_EQ(s.cell(2, 78), 'w');
  EXPECT_EQ(s.console.cursor_row(), 2);
  EXPECT_EQ(s.console.cursor_column(), 2);
}

TEST_F(LineEntryTest, BackspaceInLastColumnStaysOnTheRow) {
  s.host.type(std::string(79, 'k')).press(kBackspace).type(" ");
  const Slots slots = enter(LineEntryMode::kName);
  EXPECT_EQ(slots.size(), 79u);  // 78 keys and the space
  EXPECT_EQ(s.console.cursor_row(), 3);
  EXPECT_EQ(s.console.cursor_column(), 79);
  EXPECT_EQ(s.row(4), "");
}

TEST_F(LineEntryTest, KeysBeyondTheSlotsAreRefusedWithABeep) {
  s.host.type(std::string(85, 'x') + " ");
  const Slots slots = enter(LineEntryMode::kName);
  EXPECT_EQ(slots.size(), 80u);
  EXPECT_EQ(slots.back(), " ");
  EXPECT_EQ(s.beeps(), 6);
}

TEST_F(LineEntryTest, ControlCodesActAsThePrintMakesThem) {
  s.host.type("\007a ");  // the bell code, then a letter
  EXPECT_EQ(enter(LineEntryMode::kNumber), (Slots{"\x07", "a", " "}));
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(3), "a");
}

}  // namespace
}  // namespace kc::test
