/*
 * Holds the lesson tables to their text and limits through the lookup functions that read them.
 * Some tests compare single entries with literal text; others walk the levels and check rules such
 * as word length or line width. Levels, keys, words and drill lines are counted from 1, and the
 * last test shows that an index outside its range throws. The tests change no shared state, so
 * their order does not matter.
 */
#include "content/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kc::content {
namespace {

// ---------------------------------------------------------------------------------------------
// Keys and thresholds

TEST(KeyStringTest, HoldsSeventyDistinctKeysFromAToAmpersand) {
  const std::string_view keys = key_string();
  ASSERT_EQ(keys.size(), 70u);
  // A set drops repeats, so its size reaches 70 only if no key occurs twice.
  EXPECT_EQ(std::set<char>(keys.begin(), keys.end()).size(), 70u);
  EXPECT_EQ(key_character(1), 'a');
  EXPECT_EQ(key_character(70), '&');
  for (int i = 1; i <= 70; ++i) {
    // Key indexes start at 1 and string positions at 0, so key 1 is keys[0] and key 70 is
    // keys[69].
    EXPECT_EQ(key_character(i), keys[i - 1]) << "index " << i;
  }
}

// Each level's letter round adds exactly these keys to the previous level's; this pins the key
// string and the thresholds against each other.
TEST(KeyThresholdTest, EachLevelAddsItsOwnKeys) {
  struct Case {
    int level;
    // Counts keys from the start of the key string, so it includes those of the earlier levels.
    int threshold;
    std::string_view added;
  };
  const Case cases[] = {
      {1, 8, "asdfjkl;"}, {2, 10, "gh"},
      {3, 12, "ei"},      {4, 14, "wo"},
      {5, 16, "ru"},      {6, 18, "ty"},
      {7, 20, "qp"},      {8, 22, "vn"},
      {9, 24, "bm"},      {10, 26, "c,"},
      {11, 28, "x."},     {12, 31, "z/?"},
      {13, 35, "1290"},   {14, 39, "3478"},
      {15, 41, "56"},     {16, 69, "ASDFGHJKLQWERTYUIOPZXCVBNM#$"},
  };
  // Starting at 0 makes the whole of level 1's share count as added.
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(key_threshold(c.level), c.threshold);
    // The new keys lie between two thresholds: for level 3 this is substr(10, 2), the eleventh and
    // twelfth keys, "ei".
    EXPECT_EQ(key_string().substr(previous, c.threshold - previous), c.added);
    // Carries on from the expected threshold, not the returned one, so one wrong level does not
    // shift the slices of the levels after it.
    previous = c.threshold;
  }
}

TEST(KeyThresholdTest, RisesStrictlyAndNeverReachesTheAmpersand) {
  EXPECT_EQ(key_threshold(11), 28);
  EXPECT_EQ(key_threshold(12), 31);
  EXPECT_EQ(key_threshold(16), 69);
  // Starts at 2 because each level is compared with the one below, and level 0 would throw.
  for (int level = 2; level <= kLevelCount; ++level) {
    EXPECT_LT(key_threshold(level - 1), key_threshold(level)) << "level " << level;
  }
  // The top threshold of 69 takes positions 0 to 68, which leaves out the ampersand at position
  // 69.
  const std::string_view drawable = key_string().substr(0, key_threshold(kLevelCount));
  EXPECT_EQ(drawable.find('&'), std::string_view::npos);
}

// ---------------------------------------------------------------------------------------------
// Spot checks against the printed lesson text, one row per level, to catch transcription slips.

struct LevelSample {
  int level;
  std::string_view first_word;
  std::string_view last_word;
  std::string_view first_drill_line;
};

constexpr LevelSample kSamples[] = {
    {1, "sad", "lads;", "aaa sss ddd fff jjj kkk lll ;;;"},
    {2, "hall", "half;", "fff fgf ggg fgf ggg fff ggg fgf ggg fgf fff ggg"},
    {3, "sage", "high", "kkk kik iii kkk kik iii kkk kik iii kik iki kik"},
    {4, "load", "old", "lll lol ooo lll lol lol ooo lll ooo lol lol"},
    {5, "lug", "fowl", "fff frf rrr fff rrr frf rrr fff frf fff frf"},
    {6, "rust", "fist", "fff ftf ttt fff ftf ftf fff ttt ftf"},
    {7, "step", "toque", "aaa aqa qqq aaa aqa aaa qqq aqa aaa aqa"},
    {8, "hand", "mine", "fff fvf vvv fvf fff vvv fvf fff vvv"},
    {9, "habit", "mere", "jjj jmj mmm jjj jmj mmm jjj jmj mmm jmj"},
    {10, "call", "crow", "ddd dcd ccc dcd ddd dcd ccc dcd ccc dcd"},
    {11, "glaze", "extol", "sss sxs xxx sxs lll l.l ... l.l"},
    {12, "when?", "old?", ";;; ;?; ??? ;;; ;?; ??? ;?; ?;? ;?;"},
    {13, "1290", "12.12", "aaa a1a 111 a1a ;;; ;0; 000 ;0; a1a ;0;"},
    {14, "34", "39.28", "ddd d3d 333 d3d fff f4f 444 f4f"},
    {15, "5.6", "15.93", "fff f5f 555 f5f jjj j6j 666 j6j"},
    {16, "Dad", "$1.23",
     "ddd d#d ### d#d fff f$f $$$ f$f aaa aLa LLL aLa aaa aUa aaa aIa aOa aPa aNa aMa"},
};

TEST(LevelContentTest, FirstAndLastWordAndFirstDrillLineMatchTheLessonText) {
  for (const LevelSample& s : kSamples) {
    SCOPED_TRACE("level " + std::to_string(s.level));
    EXPECT_EQ(word(s.level, 1), s.first_word);
    // Words count from 1, so kWordsPerLevel is itself the last valid number. A word lost or added
    // in the middle of a list would show up here as a shifted last entry.
    EXPECT_EQ(word(s.level, kWordsPerLevel), s.last_word);
    EXPECT_EQ(drill_line(s.level, 1), s.first_drill_line);
  }
}

// ---------------------------------------------------------------------------------------------
// Word lists

TEST(WordTest, SingleEntriesThatAreEasyToMistype) {
  struct Case {
    int level;
    int k;
    std::string_view text;
  };
  const Case cases[] = {
      {10, 3, "spice,"},  // the comma belongs to the word
      {16, 2, "#71"},
      {12, 9, "really?"},
      {16, 4, "$4.39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word(c.level, c.k), c.text) << "level " << c.level << " word " << c.k;
  }
}

// A repeated word keeps both of its places. Merging the two would move each later word of that
// level down by one number and leave the list one short.
TEST(WordTest, DuplicatesAreSeparateEntries) {
  struct Case {
    int level;
    int k1;
    int k2;
    std::string_view text;
  };
  const Case cases[] = {
      {1, 29, 30, "skalds"}, {4, 1, 5, "load"},     {14, 7, 22, "19.48"},
      {15, 17, 32, "56"},    {15, 22, 38, "60.02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " words " + std::to_string(c.k1) + ", " +
                 std::to_string(c.k2));
    EXPECT_EQ(word(c.level, c.k1), c.text);
    EXPECT_EQ(word(c.level, c.k2), c.text);
  }
}

TEST(WordTest, EveryWordHasTwoToSevenCharactersAndNoBlank) {
  // Keeps views and not copies, so the text behind word() has to outlive the loops.
  std::set<std::string_view> longest;
  for (int level = 1; level <= kLevelCount; ++level) {
    for (int k = 1; k <= kWordsPerLevel; ++k) {
      const std::string_view w = word(level, k);
      EXPECT_GE(w.size(), 2u) << "level " << level << " word " << k;
      // Punctuation counts towards the limit: "skalds;" is six letters and a semicolon, which
      // makes seven.
      EXPECT_LE(w.size(), 7u) << "level " << level << " word " << k;
      EXPECT_EQ(w.find(' '), std::string_view::npos) << "level " << level << " word " << k;
      if (w.size() == 7) longest.insert(w);
    }
  }
  // Comparing sets ignores the order and number of occurrences, but a new seven-character word at
  // any level fails here until it is listed.
  EXPECT_EQ(longest, (std::set<std::string_view>{"skalds;", "really?", "shrill?", "silent?"}));
}

// ---------------------------------------------------------------------------------------------
// Drill lines

TEST(DrillLineTest, GroupsAreSeparatedBySingleBlanksWithinSeventyNineColumns) {
  std::size_t longest = 0;
  for (int level = 1; level <= kLevelCount; ++level) {
    for (int j = 1; j <= kDrillLinesPerLevel; ++j) {
      SCOPED_TRACE("level " + std::to_string(level) + " line " + std::to_string(j));
      const std::string_view line = drill_line(level, j);
      // Has to end the test on an empty line, since front() and back() below are undefined for an
      // empty view.
      ASSERT_FALSE(line.empty());
      EXPECT_LE(line.size(), 79u);
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      // Looking for two blanks also catches longer runs, because those contain two in a row.
      EXPECT_EQ(line.find("  "), std::string_view::npos);
      if (level != 16 || j != 1) longest = std::max(longest, line.size());
    }
  }
  EXPECT_EQ(drill_line(16, 1).size(), 79u);
  EXPECT_LT(longest, 79u) << "only line 1 of level 16 fills 79 columns";
}

TEST(DrillLineTest, LaterLinesOfTheMixedLevels) {
  struct Case {
    int level;
    int j;
    std::string_view text;
  };
  const Case cases[] = {
      {4, 3, "oar lol oar fog lol hog log sog old old lol"},
      {11, 4, ";/; either/or end. ax/axe size. extra/ quiz."},
      {14, 4, "34 69 94 71 02 28 84 84.49 37.07 d3d f4f j7j k8k"},
      {16, 4, ";W; Work Sort Port York Los West Quest Mart Very, Merry. End jjj j&j &23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drill_line(c.level, c.j), c.text) << "level " << c.level << " line " << c.j;
  }
}

// ---------------------------------------------------------------------------------------------
// Finger tips

TEST(FingerTipTest, OnlyLevelsElevenThirteenFourteenAndSixteenNeedASecondLine) {
  // Level 1 has no tip, and that is reported as two empty lines, not as an exception. The loop
  // below therefore starts at level 2.
  const FingerTip none = finger_tip(1);
  EXPECT_TRUE(none.first_line.empty());
  EXPECT_TRUE(none.second_line.empty());
  const std::set<int> two_lines = {11, 13, 14, 16};
  for (int level = 2; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const FingerTip tip = finger_tip(level);
    // The prefix is 12 characters with its final blank. On a shorter line substr returns what
    // there is, so the comparison fails without throwing.
    EXPECT_EQ(tip.first_line.substr(0, 12), "Always type ");
    // Checks both directions: a listed level must have a second line and an unlisted one must not.
    // For level 12, count gives 0, so the second line has to be empty.
    EXPECT_EQ(!tip.second_line.empty(), two_lines.count(level) == 1);
  }
}

TEST(FingerTipTest, EveryLineEndsByColumnSeventyNine) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const FingerTip tip = finger_tip(level);
    // Two columns come before the text, so 77 characters end exactly at column 79. Level 1's empty
    // line passes as 2.
    EXPECT_LE(tip.first_line.size() + 2, 79u);  // starts at column 3
    EXPECT_LE(tip.second_line.size(), 79u);     // starts at column 1
  }
  // This tip uses the full width: 77 + 2 = 79, so one more character would break the limit above.
  EXPECT_EQ(finger_tip(16).first_line.size(), 77u);
}

TEST(FingerTipTest, TwoLineTipsMatchTheLessonText) {
  struct Case {
    int level;
    std::string_view first;
    std::string_view second;
  };
  const Case cases[] = {
      {11, "Always type x with your s-finger, . with your l-finger, z with",
       "your a-finger and / with your ;-finger."},
      {13, "Always type 1 with your a-finger, 2 with your s-finger,",
       "9 with your L-finger and zero with your ;-finger."},
      {14, "Always type 3 with your d-finger, 4 with your f-finger,",
       "7 with your j-finger, and 8 with your k-finger."},
      {16, "Always type # with your ;-finger on shift and your d-finger on #, $ with your",
       ";-finger on shift and your f-finger on $, & with your a- and j-fingers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(finger_tip(c.level).first_line, c.first);
    EXPECT_EQ(finger_tip(c.level).second_line, c.second);
  }
  EXPECT_EQ(finger_tip(12).first_line,
            "Always type ? with your a-finger on shift and your ;-finger on the ? key.");
}

// ---------------------------------------------------------------------------------------------
// Indexes outside the tables

TEST(ContentIndexTest, OutOfRangeThrowsNamingFunctionAndIndex) {
  struct Case {
    std::string_view function;
    std::string_view index;  // how the bad index reads in the message
    // Wrapping the lookup delays it until the try block below. Called while the table is being
    // built, it would throw before any case ran.
    std::function<void()> call;
  };
  // The cases sit just outside each range: 0 and 71 for 70 keys, 0 and 17 for 16 levels, 0 and 41
  // for words, 0 and 5 for drill lines. Where a function takes two indexes, the other one is
  // valid, so the message has a single bad index to name.
  const Case cases[] = {
      {"key_character", "index 0", [] { key_character(0); }},
      {"key_character", "index 71", [] { key_character(71); }},
      {"key_threshold", "level 0", [] { key_threshold(0); }},
      {"key_threshold", "level 17", [] { key_threshold(17); }},
      {"word", "level 0", [] { word(0, 1); }},
      {"word", "level 17", [] { word(17, 1); }},
      {"word", "k 0", [] { word(1, 0); }},
      {"word", "k 41", [] { word(16, 41); }},
      {"drill_line", "level 0", [] { drill_line(0, 1); }},
      {"drill_line", "level 17", [] { drill_line(17, 4); }},
      {"drill_line", "j 0", [] { drill_line(1, 0); }},
      {"drill_line", "j 5", [] { drill_line(16, 5); }},
      {"finger_tip", "level 0", [] { finger_tip(0); }},
      {"finger_tip", "level 17", [] { finger_tip(17); }},
      {"finger_tip", "level -1", [] { finger_tip(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::string(c.index));
    // A hand-written try block gives access to the message, which a plain check of the exception
    // type would not. An exception of another type is not caught here and fails the whole test.
    try {
      c.call();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      const std::string message = e.what();
      // Searching for parts leaves the rest of the wording free to change, as long as the function
      // name and a phrase such as "k 41" stay in it.
      EXPECT_NE(message.find(c.function), std::string::npos) << message;
      EXPECT_NE(message.find(c.index), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace kc::content
