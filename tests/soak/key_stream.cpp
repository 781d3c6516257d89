/*
 * Draws the soak's next key and the gap after it from the screen on show. A typing screen is first
 * read for the key it wants, which is given as often as the current player's accuracy says;
 * failing that comes one of the screen's own answers, by its weight, and failing that a key from
 * the whole keyboard. All draws come from one seeded generator, so adding, dropping or reordering
 * a draw changes every key that follows.
 */
#include "soak/key_stream.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/pc_key.h"

namespace kc::soak {
namespace {

PcKey ch(char c) {
  return PcKey::character(static_cast<std::uint8_t>(c));
}
PcKey f_key(int n) {
  return PcKey::extended(scan::function_key(n));
}

// Where the typing screens show what is to be typed.
constexpr int kCopiesRow = 1;  // the letter round's nine copies of the falling letter
constexpr int kCopiesColumn = 32;
constexpr int kWordRow = 20;   // the word round's word between the markers
constexpr int kTypedRow = 21;  // and what has been typed of it
constexpr int kWordColumn = 39;
constexpr int kTextRow = 11;  // a drill page's line, and the echo row under it
constexpr int kEchoRow = 12;

std::optional<PcKey> letter_to_type(const ScreenModel& shown) {
  const std::uint8_t letter = shown.at(kCopiesRow, kCopiesColumn);
  // The copies stand side by side, so two equal neighbours that aren't blank mean a letter is up;
  // anything else gives no key.
  if (letter == ' ' || shown.at(kCopiesRow, kCopiesColumn + 1) != letter) return std::nullopt;
  return PcKey::character(letter);
}

// Finds the next key by comparing the word with what stands typed beneath it. For "cat" with "ca"
// typed it gives 't', and with all of "cat" typed, the space bar. At a wrong character the match
// stops, so "cx" asks for 'a'.
std::optional<PcKey> word_key_to_type(const ScreenModel& shown) {
  std::string word;
  for (int c = kWordColumn; c < kWordColumn + 8 && shown.at(kWordRow, c) != ' '; ++c) {
    word.push_back(static_cast<char>(shown.at(kWordRow, c)));
  }
  if (word.empty()) return std::nullopt;
  std::size_t typed = 0;
  while (typed < word.size() && shown.at(kTypedRow, kWordColumn + static_cast<int>(typed)) ==
                                    static_cast<std::uint8_t>(word[typed])) {
    ++typed;
  }
  return typed < word.size() ? ch(word[typed]) : ch(' ');
}

std::optional<PcKey> drill_key_to_type(const ScreenModel& shown) {
  const ScreenModel::Cursor& cursor = shown.cursor();
  // A visible cursor on the echo row marks the place to be typed, and the character wanted stands
  // right above it, in the same column.
  if (!cursor.visible || cursor.row != kEchoRow) return std::nullopt;
  return PcKey::character(shown.at(kTextRow, cursor.column));
}

std::optional<PcKey> key_to_type(Screen screen, const ScreenModel& shown) {
  switch (screen) {
    case Screen::kLetterRound:
      return letter_to_type(shown);
    case Screen::kWordRound:
      return word_key_to_type(shown);
    case Screen::kDrillPage1:
    case Screen::kDrillPage2:
    case Screen::kDrillPage3:
    case Screen::kDrillPage4:
    case Screen::kWordDrill:
      return drill_key_to_type(shown);
    default:
      return std::nullopt;
  }
}

// The keys a screen acts on, beyond typing, and how often one of them comes.
struct Answers {
  // A repeated character is a heavier one: the level menu's string has 17 characters, four of them
  // '1' and four blanks, so each of those comes 4 times in 17.
  std::string_view characters;
  bool function_keys = false;  // F1 to F3
  double weight = 0;
};

Answers answers_of(Screen screen) {
  switch (screen) {
    case Screen::kTitlePrompt:
      return {" iI", false, 0.4};
    case Screen::kInstructions:
      return {" \r", true, 0.3};
    case Screen::kLevelMenu:
      // Two digits and the space bar make a choice; "17" ends the game.
      return {"0123456789111    ", false, 0.7};
    case Screen::kNameEntry:
      return {"abcdefghij  ", false, 0.5};
    case Screen::kSkillQuestion:
      return {"BIAbia", false, 0.4};
    case Screen::kFingerPlacement:
    case Screen::kLevelStart:
    case Screen::kWordPartStart:
    case Screen::kWordInstructions:
      return {" \rf", true, 0.3};
    case Screen::kLetterIntro:
    case Screen::kWordIntro:
      return {"ffi", true, 0.4};
    case Screen::kLetterResults:
    case Screen::kWordResults:
    case Screen::kNoErrorPage:
      return {"\r\r ", true, 0.3};
    case Screen::kPlayAgain:
    case Screen::kAdvancement:
      return {"YNyn", false, 0.4};
    default:
      // The typing screens end up here too, so now and then F1, F2 or F3 interrupts a round or a
      // drill.
      return {"", true, 0.02};
  }
}

}  // namespace

void KeyStream::new_player() {
  // At 0.0 the player never types what the screen asks for on purpose, at 1.0 always. The draw
  // below must match the number of entries.
  constexpr double kAccuracies[] = {0.0, 0.5, 0.9, 0.97, 1.0};
  accuracy_ = kAccuracies[below(5)];
}

PcKey KeyStream::any_key() {
  static constexpr std::string_view kPunctuation = ".,;:?!'\"-()/&";
  // The limits are running totals out of 100, so a kind's share is its limit less the one before:
  // capitals get 53 - 45 = 8. Changing one limit also changes the share of the next kind.
  const int pick = below(100);
  if (pick < 45) return ch(static_cast<char>('a' + below(26)));
  if (pick < 53) return ch(static_cast<char>('A' + below(26)));
  if (pick < 61) return ch(static_cast<char>('0' + below(10)));
  if (pick < 66) return ch(kPunctuation[static_cast<std::size_t>(below(kPunctuation.size()))]);
  if (pick < 74) return ch(' ');
  if (pick < 79) return ch('\r');
  if (pick < 83) return ch('\b');
  if (pick < 84) return ch('\x1b');
  // The second draw can hit F1 to F3 as well, so together they get 0.6 + 0.4 * 0.3 = 72% of the
  // function keys.
  if (pick < 90) return f_key(chance(0.6) ? 1 + below(3) : 1 + below(10));
  if (pick < 94) {
    static constexpr std::uint8_t kMotion[] = {
        scan::kUp,     scan::kDown,     scan::kLeft,   scan::kRight,  scan::kHome, scan::kEnd,
        scan::kPageUp, scan::kPageDown, scan::kInsert, scan::kDelete, scan::kF11,  scan::kF12};
    return PcKey::extended(kMotion[below(std::size(kMotion))]);
  }
  if (pick < 97) return PcKey::character(static_cast<std::uint8_t>(1 + below(31)));
  return PcKey::character(static_cast<std::uint8_t>(128 + below(128)));
}

// Microseconds until the next key. A burst's gap can be 0, which lets several keys arrive in a
// single read. The longest stays under 40 seconds, far below the 15 minutes at which the host
// calls the game stalled.
std::int64_t KeyStream::gap_us() {
  const int pick = below(100);
  if (pick < 15) return below(3'000);                // a burst
  if (pick < 90) return 20'000 + below(380'000);     // typing
  if (pick < 98) return 500'000 + below(4'500'000);  // a pause
  return 31'000'000 + below(9'000'000);              // long enough for a round to pass
}

SoakHost::Arrival KeyStream::next(Screen screen, const ScreenModel& shown) {
  // The accuracy is drawn only when the screen asks for a key, so other screens use up no number
  // here.
  if (const auto typed = key_to_type(screen, shown); typed && chance(accuracy_)) {
    return {*typed, 40'000 + below(200'000)};
  }
  const Answers answers = answers_of(screen);
  if (chance(answers.weight)) {
    // This must be at least 1 for the draw below; each entry of answers_of has characters,
    // function keys or both.
    const int choices =
        static_cast<int>(answers.characters.size()) + (answers.function_keys ? 3 : 0);
    const int pick = below(choices);
    // Picks beyond the characters become F1 to F3: with "ffi", pick 4 gives 1 + 4 - 3, which is
    // F2.
    const PcKey key = pick < static_cast<int>(answers.characters.size())
                          ? ch(answers.characters[static_cast<std::size_t>(pick)])
                          : f_key(1 + pick - static_cast<int>(answers.characters.size()));
    return {key, gap_us()};
  }
  // Braces evaluate from left to right, so the key is drawn before the gap with any compiler.
  return {any_key(), gap_us()};
}

}  // namespace kc::soak
