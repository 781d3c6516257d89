/*
 * Turns the score table into text and back: format_score_table writes one fixed layout, with
 * quoted names, CR LF and a closing byte 26, while parse_score_text accepts many layouts and
 * counts the items it found. Many tests take the bytes of sample_table, edit them and compare the
 * parsed records with the originals. The name tests keep two cases apart: a newly typed name is
 * cleaned by stored_name, but a name already in a file goes back unchanged.
 */
#include "table/score_text.h"

#include <gtest/gtest.h>

#include <string>

#include "table/score_dir.h"

namespace kc::test {
namespace {

// No two records are alike, so an item that slips out of its place shows in a comparison. The last
// item is a single 0, which lets a test cut exactly one item by dropping five bytes.
ScoreTable sample_table() {
  return table_of({{"Ace", 5, 124, 30},
                   {"Bo", 5, 98, 22},
                   {"Cy", 4, 300, 41},
                   {"Di", 3, 70, 12},
                   {"Ed", 2, 40, 9},
                   {"Flo", 2, 38, 8},
                   {"Gus", 1, 20, 5},
                   {"Hal", 1, 18, 4},
                   {"Ivy", 1, 2, 1},
                   {"Jo", 1, 0, 0}});
}

TEST(ScoreFileFormat, WritesTenQuotedRecordsWithCrLfAndClosingByte) {
  ScoreTable table = sample_table();
  // A negative level, a fraction and a seven-digit number must come out as plain decimals, with no
  // padding or exponent.
  table[9] = {"Neg", -3, 1.5f, 1234567};
  const std::string expected =
      "\"Ace\",5,124,30\r\n"
      "\"Bo\",5,98,22\r\n"
      "\"Cy\",4,300,41\r\n"
      "\"Di\",3,70,12\r\n"
      "\"Ed\",2,40,9\r\n"
      "\"Flo\",2,38,8\r\n"
      "\"Gus\",1,20,5\r\n"
      "\"Hal\",1,18,4\r\n"
      "\"Ivy\",1,2,1\r\n"
      "\"Neg\",-3,1.5,1234567\r\n"
      "\x1A";
  EXPECT_EQ(format_score_table(table), expected);
}

TEST(ScoreFileFormat, ReadsBackWhatItWrote) {
  const ScoreTable table = sample_table();
  const std::string bytes = format_score_table(table);
  const ParsedScores parsed = parse_score_text(bytes);
  ASSERT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.table, table);
  EXPECT_EQ(format_score_table(parsed.table), bytes);
}

TEST(ScoreFileFormat, AcceptsTheSuppliedEmptyTable) {
  const ParsedScores parsed = parse_score_text(empty_table_bytes());
  ASSERT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.table, ScoreTable{});
  EXPECT_EQ(format_score_table(parsed.table), empty_table_bytes());
}

// The same ten records as sample_table, laid out by other hands.
struct OddLayout {
  const char* what;
  std::string text;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const OddLayout& c, std::ostream* os) {
  *os << c.what;
}

class ScoreFileLayouts : public testing::TestWithParam<OddLayout> {};

TEST_P(ScoreFileLayouts, YieldTheFortyItemsInOrder) {
  const ParsedScores parsed = parse_score_text(GetParam().text);
  // The count stops at the table's forty items: TrailingItemsIgnored holds 44 and still reports
  // 40.
  ASSERT_EQ(parsed.items, kTableItems);
  EXPECT_EQ(parsed.table, sample_table());
}

// Only the CR LF pairs change. The closing byte 26 stays last, so dropping the final character of
// the result removes just that byte.
std::string sample_with(std::string_view line_end) {
  std::string text = format_score_table(sample_table());
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Near the end compare looks at what is left, so the last byte is compared alone and copied.
    if (text.compare(i, 2, "\r\n") == 0) {
      out += line_end;
      // Steps onto the LF; the loop's own increment then passes it.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A line end separates items just as a comma does, and a blank line adds none: Ace and 5 on one
// line with 124 and 30 on the next still make one record. Blanks around an item are dropped, and
// nothing after byte 26 is read.
INSTANTIATE_TEST_SUITE_P(
    HandMade, ScoreFileLayouts,
    testing::Values(
        OddLayout{"LfOnly", sample_with("\n")}, OddLayout{"CrOnly", sample_with("\r")},
        OddLayout{"NoClosingByte", sample_with("\r\n").substr(0, sample_with("\r\n").size() - 1)},
        OddLayout{"RecordsSplitOverLines",
                  "\"Ace\",5\r\n124,30\n\"Bo\"\r\n5\r\n98\r\n22\r\n\"Cy\",4,300,41,\"Di\",3,70,"
                  "\r\n12\r\n\r\n\"Ed\",2,40,9\r\"Flo\",2,38,8\n\n\"Gus\",1,20,5\r\n\"Hal\",1,"
                  "18,4\r\n\"Ivy\",1,2,1\r\n\"Jo\",1,0,0\r\n\x1A"},
        OddLayout{"BlanksAndUnquotedNames",
                  "  Ace, 5, 124, 30\r\nBo,5,98,22\r\n\"Cy\"  ,4,300,41\r\nDi,3,70,12\r\n"
                  "Ed,2,40,9\r\nFlo,2,38,8\r\nGus,1,20,5\r\nHal,1,18,4\r\nIvy,1,2,1\r\n"
                  "\"Jo\",1,0,0\r\n"},
        OddLayout{"ByteTwentySixEndsTheFile",
                  sample_with("\r\n").substr(0, sample_with("\r\n").size() - 1) +
                      "\x1A\"junk\",9,9,9\r\n"},
        OddLayout{"TrailingItemsIgnored",
                  sample_with("\r\n").substr(0, sample_with("\r\n").size() - 1) +
                      "\"Extra\",16,999,99\r\n\x1A"}),
    [](const testing::TestParamInfo<OddLayout>& param_info) {
      return std::string(param_info.param.what);
    });

// An item cut off by byte 26 still counts: in the last text, Ace's four items and the name begun
// with B make 5.
TEST(ScoreFileFormat, CountsTheItemsOfAShortText) {
  std::string text = format_score_table(sample_table());
  // Cut after the 39th item: the closing ",0\r\n\x1A" of the last record goes.
  text.resize(text.size() - 5);
  // Closed again after the cut, the text holds nine full records, 36 items, and three items of Jo.
  text += "\x1A";
  EXPECT_EQ(parse_score_text(text).items, 39);
  EXPECT_EQ(parse_score_text("").items, 0);
  EXPECT_EQ(parse_score_text("\x1A\"Ace\",5,124,30").items, 0);
  // Byte 26 inside the quotes still closes the file.
  EXPECT_EQ(parse_score_text("\"Ace\",5,124,30\r\n\"B\x1Ao\",5,98,22").items, 5);
}

TEST(ScoreFileFormat, FieldsThatAreNoNumbersReadAsZero) {
  std::string text = format_score_table(sample_table());
  text.replace(text.find("124"), 3, "many");
  // An empty field still counts as an item. If it were skipped, 22 would become Bo's score and
  // every later item would move up by one.
  text.replace(text.find("98"), 2, "");
  // 1e99 is beyond the range of a float and must read as 0, not as infinity.
  text.replace(text.find(",300,"), 5, ",1e99,");
  const ParsedScores parsed = parse_score_text(text);
  ASSERT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.table[0], (ScoreEntry{"Ace", 5, 0, 30}));
  EXPECT_EQ(parsed.table[1], (ScoreEntry{"Bo", 5, 0, 22}));
  EXPECT_EQ(parsed.table[2], (ScoreEntry{"Cy", 4, 0, 41}));
  // The first untouched record shows that the three odd fields did not shift the items after them.
  EXPECT_EQ(parsed.table[3], sample_table()[3]);
}

// Every byte that acts when printed or ends a record early: 0 to 31 and 127.
std::string control_bytes() {
  std::string bytes;
  // Byte 0 is added like the others, as a std::string keeps its length apart from its contents.
  for (int b = 0; b < 32; ++b) bytes += static_cast<char>(b);
  return bytes + '\x7F';
}

TEST(ScoreFileNames, ANewNameKeepsNoControlByteAndNoQuote) {
  // A double quote would end the quoted name in the file, so it becomes a single one.
  EXPECT_EQ(stored_name("say \"hi\""), "say 'hi'");
  // Each of the 33 control bytes becomes one space, so the name keeps its length.
  EXPECT_EQ(stored_name("A" + control_bytes() + "Z"), "A" + std::string(33, ' ') + "Z");
  EXPECT_EQ(stored_name("Smith, Jo"), "Smith, Jo");
  // Bytes from 128 up are the PC's letters and signs, shown as such.
  EXPECT_EQ(stored_name("J\x81rg \xE1"), "J\x81rg \xE1");
}

TEST(ScoreFileNames, AnyNewNameLeavesTheOtherRecordsIntact) {
  // Holds what could break a record apart: a quote, a comma, line ends and byte 26.
  const std::string typed = "Q\"uo,te" + control_bytes() + "!";
  ScoreTable table = sample_table();
  table[4].name = stored_name(typed);
  const ParsedScores parsed = parse_score_text(format_score_table(table));
  ASSERT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.table[4].name, "Q'uo,te" + std::string(33, ' ') + "!");
  EXPECT_EQ(parsed.table[4].level, 2);
  EXPECT_EQ(parsed.table[4].words_per_minute, 9);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i != 4) {
      EXPECT_EQ(parsed.table[i], sample_table()[i]) << "position " << i + 1;
    }
  }
}

TEST(ScoreFileNames, NamesAnotherProgramWroteGoBackByteForByte) {
  // Every byte a quoted name can hold in a file: all but the quote and byte 26.
  std::string name;
  // The counter is an int because a single byte could not reach 256 and the loop would never end.
  // The name gets 254 bytes, among them 0, CR, LF and the comma.
  for (int b = 0; b < 256; ++b) {
    if (b != '"' && b != 26) name += static_cast<char>(b);
  }
  std::string text = format_score_table(sample_table());
  text.replace(text.find("\"Di\""), 4, "\"" + name + "\"");
  const ParsedScores parsed = parse_score_text(text);
  ASSERT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.table[3].name, name);
  // Neither reading nor writing may clean names; that is left to stored_name, or saving a new
  // result would alter older records.
  EXPECT_EQ(format_score_table(parsed.table), text);
}

}  // namespace
}  // namespace kc::test
