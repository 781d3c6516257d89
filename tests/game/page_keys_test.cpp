#include "game/page_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace kc::test {
namespace {

// Every key as a poll returns it, read as the pages read it: the one-byte codes the game
// gives meaning to, and whatever else comes from the keyboard as a key to type.
TEST(PageKeyTest, NamesTheCodesOfTheKeysThatLeadThroughALevel) {
  struct Case {
    std::string key;
    PageKey page;
  };
  const Case cases[] = {
      {"\x1B", PageKey::kEscape},
      {"\r", PageKey::kEnter},
      {"\x82", PageKey::kF1},
      {"\x83", PageKey::kF2},
      {"\x84", PageKey::kF3},
      {"\x85", PageKey::kWordDrillF2},
      {"f", PageKey::kOther},
      {" ", PageKey::kOther},
      {"\b", PageKey::kOther},
      {"\t", PageKey::kOther},
      {"\n", PageKey::kOther},
      {"\x81", PageKey::kOther},
      {"\x86", PageKey::kOther},
      {"", PageKey::kOther},
      // Two-byte keys never name a page key, not even when the scan code is one of the codes.
      {f_key(1).text(), PageKey::kOther},
      {std::string{'\0', '\x82'}, PageKey::kOther},
      {std::string{'\x1B', '['}, PageKey::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    EXPECT_EQ(page_key(c.key), c.page);
  }
}

// A character typed is one byte: a two-byte key whose scan code is the letter is neither the
// character nor an answer.
TEST(PageKeyTest, ReadsACharacterAndAnAnswerInEitherCase) {
  struct Case {
    std::string key;
    bool is_y, answers_y;
  };
  const Case cases[] = {
      {"y", true, true},
      {"Y", false, true},
      {"x", false, false},
      {"Z", false, false},
      {"", false, false},
      {"yy", false, false},
      {std::string{'\0', 'Y'}, false, false},
      {std::string{'\0', 'y'}, false, false},
      {"9", false, false},  // 32 below Y, where a sign slip would look
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    EXPECT_EQ(is_char(c.key, 'y'), c.is_y);
    EXPECT_EQ(answers(c.key, 'Y'), c.answers_y);
  }
}

// The usual codes are what a real F1, F2 and F3 send once the game has programmed them, so
// the names above match the keys a player presses.
TEST(PageKeyTest, UsualCodesMakeFunctionKeysReadAsThemselves) {
  Scenario s;
  s.console.program_function_key(1, "x");
  s.console.program_function_key(2, "y");
  set_usual_page_keys(s.console);
  s.console.program_function_key(3, std::string(1, page_code::kF3));
  s.host.press(kF1).press(kF2).press(kF3).press(kEsc).press(kEnter);
  EXPECT_EQ(page_key(s.console.wait_key()), PageKey::kF1);
  EXPECT_EQ(page_key(s.console.wait_key()), PageKey::kF2);
  EXPECT_EQ(page_key(s.console.wait_key()), PageKey::kF3);
  EXPECT_EQ(page_key(s.console.wait_key()), PageKey::kEscape);
  EXPECT_EQ(page_key(s.console.wait_key()), PageKey::kEnter);
}

TEST(PageKeyTest, OnlyEscapeAndTheFunctionKeyCodesLeaveAPage) {
  EXPECT_TRUE(leaves_page(PageKey::kEscape));
  EXPECT_TRUE(leaves_page(PageKey::kF1));
  EXPECT_TRUE(leaves_page(PageKey::kF2));
  EXPECT_TRUE(leaves_page(PageKey::kF3));
  EXPECT_TRUE(leaves_page(PageKey::kWordDrillF2));
  EXPECT_FALSE(leaves_page(PageKey::kEnter));
  EXPECT_FALSE(leaves_page(PageKey::kOther));
}

}  // namespace
}  // namespace kc::test
