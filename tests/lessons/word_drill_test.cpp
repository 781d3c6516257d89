#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/random_generator.h"
#include "content/content.h"
#include "lessons/lesson_setup.h"

namespace kc::test {
namespace {

// Level 3's words are all different, so a word on screen tells which index was drawn.
constexpr int kLevel = 3;

int index_of(std::string_view word) {
  for (int k = 1; k <= content::kWordsPerLevel; ++k) {
    if (content::word(kLevel, k) == word) return k;
  }
  return 0;
}

// Plays the word drill the way a player does: reads the word the page shows on row 11 when
// the typing check starts waiting at the start of row 12, and types it with the blank after
// it. `leave_at` replaces the typing of one word (counted from 1) by other keys.
class WordTypist {
 public:
  explicit WordTypist(Scenario& s) : s_(s) {
    s.host.on_present([this](const ScreenModel& screen, std::int64_t) { on_frame(screen); });
  }
  void at_word(int n, std::vector<PcKey> keys) {
    leave_at_ = n;
    leave_keys_ = std::move(keys);
  }
  // The words shown, in order, as row 11 showed them.
  const std::vector<std::string>& words() const { return words_; }
  std::vector<int> indexes() const {
    std::vector<int> result;
    for (const std::string& w : words_) result.push_back(index_of(w));
    return result;
  }

 private:
  void on_frame(const ScreenModel& screen) {
    const auto& cursor = screen.cursor();
    const bool at_line_start = cursor.row == 12 && cursor.column == 1 && cursor.visible;
    const std::string shown = row(screen, 11);
    // A new word is on row 11 once the cursor has left the start of the echo row, or, after
    // keys that never moved it, once row 11 shows another word.
    if (!at_line_start) {
      armed_ = true;
      return;
    }
    if (!armed_ && (words_.empty() || shown == words_.back())) return;
    armed_ = false;
    words_.push_back(shown);
    if (static_cast<int>(words_.size()) == leave_at_) {
      for (const PcKey& key : leave_keys_) s_.host.press(key);
    } else {
      s_.host.type(shown + " ");
    }
  }

  Scenario& s_;
  bool armed_ = true;
  int leave_at_ = 0;
  std::vector<PcKey> leave_keys_;
  std::vector<std::string> words_;
};

void start(Scenario& s, Skill skill) {
  set_up_level(s.game.state, kLevel, skill);
  s.console.seed_random(1234);
}

TEST(WordDrill, ShowsItsPageAndTheFirstWord) {
  struct Case {
    Skill skill;
    const char* count_line;
  };
  for (const Case& c : {Case{Skill::kBeginning, "In all, 10 words will appear."},
                        Case{Skill::kIntermediate, "In all, 5 words will appear."}}) {
    SCOPED_TRACE(skill_name(c.skill));
    Scenario s;
    start(s, c.skill);
    EXPECT_THROW(s.step(Screen::kWordDrill), ScriptExhausted);
    const std::string word(content::word(kLevel, static_cast<int>(s.game.state.last_pick)));
    for (int r = 1; r <= 25; ++r) {
      std::string expected;
      if (r == 2) expected = header_row("LEVEL 3   WORDS");
      if (r == 4) expected = " As soon as you type the word shown below, a";
      if (r == 5) expected = "new word will appear.";
      if (r == 7) expected = std::string("  ") + c.count_line;
      if (r == 9) {
        expected = "  Please type the word which appears below, then press the SPACE BAR.";
      }
      if (r == 11) expected = word;
      if (r == 25) expected = "F1 to next page, F2 to last page, ESC to Menu.";
      EXPECT_EQ(s.row(r), expected) << "row " << r;
    }
    EXPECT_EQ(s.cells(11, 1, static_cast<int>(word.size()) + 1), word + " ");
  }
}

TEST(WordDrill, TheHeaderOfATwoDigitLevel) {
  Scenario s;
  set_up_level(s.game.state, 12, Skill::kBeginning);
  EXPECT_THROW(s.step(Screen::kWordDrill), ScriptExhausted);
  EXPECT_EQ(s.row(2), header_row("LEVEL 12   WORDS"));
}

TEST(WordDrill, ABeginnerTypesTenWordsAndAnIntermediatePlayerFive) {
  struct Case {
    Skill skill;
    std::size_t words;
  };
  for (const Case& c : {Case{Skill::kBeginning, 10}, Case{Skill::kIntermediate, 5}}) {
    SCOPED_TRACE(skill_name(c.skill));
    Scenario s;
    start(s, c.skill);
    WordTypist typist(s);
    // The typist types every word it is shown, so a word too many would be typed as well.
    EXPECT_EQ(s.step(Screen::kWordDrill), Screen::kWordIntro);
    EXPECT_EQ(typist.words().size(), c.words);
    EXPECT_EQ(s.host.keys_left(), 0u);
    EXPECT_EQ(s.beeps(), 0);
    for (int k : typist.indexes()) EXPECT_NE(k, 0) << "a word not in the list was shown";
    EXPECT_EQ(s.game.state.last_pick, static_cast<float>(typist.indexes().back()));
    // The last word goes from row 11 as the page is left.
    EXPECT_EQ(s.row(11), "");
  }
}

// A seed whose first two raw draws give the same word index, so that only the rule against
// repeats keeps the second word from being the first one again.
std::int64_t seed_with_repeated_draw(int* repeated_index) {
  for (std::int64_t seed = 1; seed < 100'000; ++seed) {
    RandomGenerator g;
    g.seed(seed);
    const int first = static_cast<int>(g.next() * 40.0f) + 1;
    const int second = static_cast<int>(g.next() * 40.0f) + 1;
    if (first == second) {
      *repeated_index = first;
      return seed;
    }
  }
  return 0;
}

TEST(WordDrill, AWordNeverFollowsItself) {
  int repeated = 0;
  const std::int64_t seed = seed_with_repeated_draw(&repeated);
  ASSERT_NE(seed, 0);
  Scenario s;
  set_up_level(s.game.state, kLevel, Skill::kBeginning);
  s.console.seed_random(seed);
  WordTypist typist(s);
  EXPECT_EQ(s.step(Screen::kWordDrill), Screen::kWordIntro);
  const std::vector<int> indexes = typist.indexes();
  ASSERT_EQ(indexes.size(), 10u);
  EXPECT_EQ(indexes[0], repeated);
  for (std::size_t n = 1; n < indexes.size(); ++n) {
    EXPECT_NE(indexes[n], indexes[n - 1]) << "word " << n + 1;
  }
}

TEST(WordDrill, TheFirstWordDiffersFromTheLastPickOfAnEarlierDraw) {
  RandomGenerator g;
  g.seed(99);
  const int first_raw = static_cast<int>(g.next() * 40.0f) + 1;
  Scenario s;
  set_up_level(s.game.state, kLevel, Skill::kIntermediate);
  s.console.seed_random(99);
  // As if the letter round had just drawn this index.
  s.game.state.last_pick = static_cast<float>(first_raw);
  WordTypist typist(s);
  EXPECT_EQ(s.step(Screen::kWordDrill), Screen::kWordIntro);
  ASSERT_FALSE(typist.indexes().empty());
  EXPECT_NE(typist.indexes()[0], first_raw);
}

TEST(WordDrill, TheWordIsOnlyDoneWithTheBlankAfterIt) {
  Scenario s;
  start(s, Skill::kBeginning);
  std::optional<std::string> shown;
  s.host.on_present([&](const ScreenModel& screen, std::int64_t) {
    if (shown) return;
    shown = row(screen, 11);
    s.host.type(*shown + "x");
  });
  EXPECT_THROW(s.step(Screen::kWordDrill), ScriptExhausted);
  ASSERT_TRUE(shown);
  EXPECT_EQ(s.row(12), *shown + "x");
  EXPECT_EQ(s.row(14), "You made an error with your last keystroke.  Please press the space bar.");
  EXPECT_EQ(s.beeps(), 1);
}

TEST(WordDrill, APunctuationMarkMustBeTypedBeforeTheBlank) {
  // Level 1 holds words such as "sad;"; find a seed whose first word ends in a semicolon.
  for (std::int64_t seed = 1; seed < 10'000; ++seed) {
    RandomGenerator g;
    g.seed(seed);
    const int k = static_cast<int>(g.next() * 40.0f) + 1;
    const std::string_view word = content::word(1, k);
    if (word.back() != ';') continue;
    Scenario s;
    set_up_level(s.game.state, 1, Skill::kBeginning);
    s.console.seed_random(seed);
    s.host.type(word.substr(0, word.size() - 1)).type(" ");
    EXPECT_THROW(s.step(Screen::kWordDrill), ScriptExhausted);
    EXPECT_EQ(s.row(11), word);
    EXPECT_EQ(s.row(14),
              "You made an error with your last keystroke.  Please press the correct key `;'.");
    return;
  }
  FAIL() << "no seed gives a word with a semicolon";
}

TEST(WordDrill, PagingKeysLeaveThePage) {
  struct Case {
    const char* name;
    PcKey key;
    Screen next;
  };
  const Case cases[] = {
      {"F1", kF1, Screen::kWordIntro},
      {"F3", kF3, Screen::kWordIntro},
      {"F2", kF2, Screen::kLetterResults},
      {"ESC", kEsc, Screen::kLevelMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    start(s, Skill::kBeginning);
    // The letter round's result, which the results screen shows again after F2.
    s.game.state.score = 36;
    s.game.state.level_maximum = 40;
    s.game.state.error_count = 2;
    s.game.state.error_list.record('d');
    s.game.state.error_list.record('k');
    WordTypist typist(s);
    typist.at_word(3, {c.key});
    EXPECT_EQ(s.step(Screen::kWordDrill), c.next);
    EXPECT_EQ(typist.words().size(), 3u);
    EXPECT_EQ(s.host.keys_left(), 0u);
    EXPECT_EQ(s.game.state.score, 36);
    EXPECT_EQ(s.game.state.level_maximum, 40);
    EXPECT_EQ(s.game.state.error_count, 2);
    EXPECT_EQ(s.game.state.error_list.entries(), "dk");
    // Back to the usual codes for whatever page comes next.
    s.host.press(kF1).press(kF2).press(kF3);
    EXPECT_EQ(s.console.wait_key(), "\x82");
    EXPECT_EQ(s.console.wait_key(), "\x83");
    EXPECT_EQ(s.console.wait_key(), "\x84");
  }
}

TEST(WordDrill, FunctionKeysAreSetBackAfterTheLastWordToo) {
  Scenario s;
  start(s, Skill::kIntermediate);
  WordTypist typist(s);
  EXPECT_EQ(s.step(Screen::kWordDrill), Screen::kWordIntro);
  s.host.press(kF1).press(kF2);
  EXPECT_EQ(s.console.wait_key(), "\x82");
  EXPECT_EQ(s.console.wait_key(), "\x83");
}

TEST(WordDrill, Codes130And131SkipToTheNextWord) {
  for (int code : {130, 131}) {
    SCOPED_TRACE(code);
    Scenario s;
    start(s, Skill::kIntermediate);
    WordTypist typist(s);
    // Typed halfway, then the code: the word counts as done and the next one comes.
    typist.at_word(2, {PcKey::character('d'), PcKey::character(static_cast<std::uint8_t>(code))});
    EXPECT_EQ(s.step(Screen::kWordDrill), Screen::kWordIntro);
    EXPECT_EQ(typist.words().size(), 5u);
    for (int k : typist.indexes()) EXPECT_NE(k, 0) << "a word not in the list was shown";
  }
}

}  // namespace
}  // namespace kc::test
