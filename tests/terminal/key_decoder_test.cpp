#include "terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/curses_api.h"
#include "terminal/key_strings.h"
// After curses, whose names term.h's need.
#include <term.h>

namespace kc {
namespace {

PcKey pc(std::uint8_t code) {
  return PcKey::character(code);
}
PcKey ext(std::uint8_t scan_code) {
  return PcKey::extended(scan_code);
}

constexpr std::int64_t kDelay = KeyDecoder::kEscapeDelayUs;

// Feeds bytes read at one go and lets the escape delay pass, as a terminal that then sends
// nothing more would.
std::vector<PcKey> decode(const std::string& bytes, const std::vector<KeyString>& strings = {},
                          TextEncoding encoding = TextEncoding::kUtf8) {
  KeyDecoder decoder(strings, encoding);
  std::vector<PcKey> out;
  decoder.feed(bytes, 0, out);
  decoder.time_passes(kDelay, out);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<PcKey> expected;
};

TEST(KeyDecoder, TurnsTypedCharactersIntoPcKeys) {
  const Case cases[] = {
      {"letters and digits", "aZ7", {pc('a'), pc('Z'), pc('7')}},
      {"space and symbols", " ;#~", {pc(32), pc(';'), pc('#'), pc('~')}},
      {"Enter as carriage return", "\r", {pc(13)}},
      {"Backspace as DEL", "\x7F", {pc(8)}},
      {"Backspace as Ctrl+H", "\x08", {pc(8)}},
      {"Tab", "\t", {pc(9)}},
      {"control keys as their codes", "\x01\x11\x13\x1A", {pc(1), pc(17), pc(19), pc(26)}},
      {"Ctrl+Space has no code", std::string(1, '\0'), {}},
      {"accented letters as their PC bytes",
       "\xC3\xA9\xC3\xBC\xC2\xA3",
       {pc(130), pc(129), pc(156)}},
      {"characters outside the PC set are dropped", "\xE2\x82\xAC\xE4\xB8\xAD", {}},
      {"bytes that are no UTF-8 are dropped, the letters around them kept",
       "a\xFF\xC0\x80\xED\xA0\x80\x80z",
       {pc('a'), pc('z')}},
      {"a character cut off by a letter is dropped", "\xC3x", {pc('x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

// An e with diaeresis, 137 in the PC's set, as each encoding sends it.
TEST(KeyDecoder, ReadsTheTerminalsEncoding) {
  EXPECT_EQ(decode("\xEB", {}, TextEncoding::kLatin1), std::vector<PcKey>{pc(137)});
  EXPECT_EQ(decode("\xC3\xAB", {}, TextEncoding::kLatin1), (std::vector<PcKey>{pc(174)}))
      << "each byte its own character: A with tilde, which the PC lacks, and a guillemet";
  EXPECT_EQ(decode("\xC3\xAB", {}, TextEncoding::kUtf8), std::vector<PcKey>{pc(137)});

  // The locale's own: the C library's reading, in whatever locale is set.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_EQ(decode("\xC3\xAB"
                   "a\xC3",
                   {}, TextEncoding::kLocale),
            (std::vector<PcKey>{pc(137), pc('a')}));
  KeyDecoder split({}, TextEncoding::kLocale);
  std::vector<PcKey> out;
  split.feed("\xC3", 0, out);
  split.feed("\xAB", 1'000, out);
  EXPECT_EQ(out, std::vector<PcKey>{pc(137)}) << "split across two reads, locale";
  std::setlocale(LC_CTYPE, before.c_str());
}

// What the terminal sends, read by read, with the moment of each read.
struct Read {
  std::int64_t at_us;
  std::string bytes;
};

struct TimedCase {
  const char* name;
  std::vector<Read> reads;
  std::vector<PcKey> expected;
};

// Feeds each read and then looks at the clock, as the host does after a read, whose wait
// also wakes at the decoder's deadline when that comes first; at the end the delay passes.
std::vector<PcKey> decode_reads(const std::vector<Read>& reads) {
  KeyDecoder decoder;
  std::vector<PcKey> out;
  std::int64_t last = 0;
  for (const Read& r : reads) {
    if (const auto due = decoder.deadline_us(); due && *due <= r.at_us) {
      decoder.time_passes(*due, out);
    }
    decoder.feed(r.bytes, r.at_us, out);
    decoder.time_passes(r.at_us, out);
    last = r.at_us;
  }
  decoder.time_passes(last + kDelay, out);
  return out;
}

TEST(KeyDecoder, HoldsTheStartOfASequenceForTheRestOfIt) {
  const TimedCase cases[] = {
      {"a lone ESC", {{0, "\x1B"}}, {pc(27)}},
      {"two ESCs", {{0, "\x1B\x1B"}}, {pc(27), pc(27)}},
      {"ESC then a letter (Alt+letter)", {{0, "\x1Bx"}}, {pc(27), pc('x')}},
      {"ESC then a letter soon after", {{0, "\x1B"}, {10'000, "x"}}, {pc(27), pc('x')}},
      {"ESC then a letter after the delay", {{0, "\x1B"}, {kDelay, "x"}}, {pc(27), pc('x')}},
      {"ESC then an accented letter", {{0, "\x1B\xC3\xA9"}}, {pc(27), pc(130)}},
      {"ESC then a whole sequence", {{0, "\x1B\x1B[A"}}, {pc(27), ext(72)}},
      {"a sequence split across reads", {{0, "\x1B["}, {3'000, "1"}, {6'000, "1~"}}, {ext(59)}},
      {"each byte restarts the delay",
       {{0, "\x1B"}, {kDelay - 1, "["}, {2 * kDelay - 2, "A"}},
       {ext(72)}},
      {"a sequence whose rest came too late is typed",
       {{0, "\x1B["}, {kDelay, "A"}},
       {pc(27), pc('['), pc('A')}},
      {"a sequence cut short is typed", {{0, "\x1B[2"}}, {pc(27), pc('['), pc('2')}},
      {"a sequence broken by a control code is typed", {{0, "\x1B[\r"}}, {pc(27), pc('['), pc(13)}},
      {"ESC O cut short", {{0, "\x1BO"}}, {pc(27), pc('O')}},
      {"a UTF-8 letter split across reads",
       {{0, "a\xC3"}, {kDelay * 2, "\xA9"}},
       {pc('a'), pc(130)}},
      {"a UTF-8 letter cut off by a sequence", {{0, "\xC3\x1BOA"}}, {ext(72)}},
  };
  for (const TimedCase& c : cases) EXPECT_EQ(decode_reads(c.reads), c.expected) << c.name;
}

TEST(KeyDecoder, WakesItsCallerWhenTheDelayEnds) {
  KeyDecoder decoder;
  std::vector<PcKey> out;
  EXPECT_EQ(decoder.deadline_us(), std::nullopt);
  decoder.feed("ab", 1'000, out);
  EXPECT_EQ(decoder.deadline_us(), std::nullopt) << "nothing held";
  decoder.feed("\x1B", 2'000, out);
  EXPECT_EQ(out, (std::vector<PcKey>{pc('a'), pc('b')})) << "ESC may still begin a sequence";
  ASSERT_EQ(decoder.deadline_us(), 2'000 + kDelay);
  decoder.time_passes(2'000 + kDelay - 1, out);
  EXPECT_EQ(out.size(), 2u) << "not yet";
  decoder.time_passes(2'000 + kDelay, out);
  EXPECT_EQ(out.back(), pc(27));
  EXPECT_EQ(decoder.deadline_us(), std::nullopt);
  // What comes next starts afresh: a '[' on its own is just a key.
  decoder.feed("[", 90'000, out);
  EXPECT_EQ(out.back(), pc('['));
  // The rest of a sequence that was there to be read when its moment passed, while the caller
  // was busy, still belongs to it.
  decoder.feed("", 100'000, out);
  decoder.feed("[A", 100'000 + 3 * kDelay, out);
  decoder.time_passes(100'000 + 3 * kDelay, out);
  EXPECT_EQ(out.back(), ext(72));
  EXPECT_EQ(out.size(), 5u);
}

TEST(KeyDecoder, TakesTheOtherSpellingsOfTheKeys) {
  const PcKey home = ext(71), end = ext(79);
  const Case spellings[] = {
      // Home and End, in every spelling a terminal uses for them.
      {"Home, xterm normal mode", "\x1B[H", {home}},
      {"Home, xterm application mode", "\x1BOH", {home}},
      {"Home, VT220 (tmux, screen, Linux)", "\x1B[1~", {home}},
      {"Home, rxvt", "\x1B[7~", {home}},
      {"Home, keypad 7", "\x1BOw", {home}},
      {"End, xterm normal mode", "\x1B[F", {end}},
      {"End, xterm application mode", "\x1BOF", {end}},
      {"End, VT220 (tmux, screen, Linux)", "\x1B[4~", {end}},
      {"End, rxvt", "\x1B[8~", {end}},
      {"End, keypad 1", "\x1BOq", {end}},
      // The rest of the keypad, as a PC's with Num Lock off.
      {"keypad 8", "\x1BOx", {ext(72)}},
      {"keypad 9", "\x1BOy", {ext(73)}},
      {"keypad 3", "\x1BOs", {ext(81)}},
      {"keypad 0", "\x1BOp", {ext(82)}},
      {"keypad point", "\x1BOn", {ext(83)}},
      {"keypad Enter", "\x1BOM", {pc(13)}},
      {"keypad plus", "\x1BOk", {pc('+')}},
      {"cursor keys in application mode", "\x1BOA", {ext(72)}},
      {"Insert", "\x1B[2~", {ext(82)}},
      {"Page Down", "\x1B[6~", {ext(81)}},
      {"Shift+Tab", "\x1B[Z", {ext(15)}},
      // Function keys: VT100, VT220 and the Linux console.
      {"F1, VT100", "\x1BOP", {ext(59)}},
      {"F3, VT100", "\x1BOR", {ext(61)}},
      {"F1, VT220", "\x1B[11~", {ext(59)}},
      {"F2, VT220", "\x1B[12~", {ext(60)}},
      {"F5", "\x1B[15~", {ext(63)}},
      {"F6", "\x1B[17~", {ext(64)}},
      {"F10", "\x1B[21~", {ext(68)}},
      {"F12", "\x1B[24~", {ext(134)}},
      {"F1, Linux console", "\x1B[[A", {ext(59)}},
      {"F5, Linux console", "\x1B[[E", {ext(63)}},
      // With a modifier (Ctrl+Home, Shift+End), or one the PC keyboard lacks (F13, the
      // keypad's 5): dropped whole.
      {"Ctrl+Home", "\x1B[1;5H", {}},
      {"Shift+End", "\x1B[4;2~", {}},
      {"F13", "\x1B[25~", {}},
      {"keypad 5", "\x1BOu", {}},
  };
  for (const Case& s : spellings) {
    EXPECT_EQ(decode(s.bytes), s.expected) << s.name;
    // Keys around it are kept, in order.
    std::vector<PcKey> around = {pc('a')};
    around.insert(around.end(), s.expected.begin(), s.expected.end());
    around.push_back(pc('b'));
    EXPECT_EQ(decode("a" + s.bytes + "b"), around) << s.name;
  }
}

// A description's strings, matched longest first: a string that begins a longer one waits
// for the rest, and is the key if nothing more comes.
TEST(KeyDecoder, MatchesTheLongestKeyString) {
  const std::vector<KeyString> strings = {
      {"\x1B[2", ext(63)}, {"\x1B[24~", ext(134)}, {"\x0B", ext(72)}, {"\x1B[G", std::nullopt}};
  const Case cases[] = {
      {"the longer", "\x1B[24~", {ext(134)}},
      {"the shorter, alone", "\x1B[2", {ext(63)}},
      {"the shorter, then a letter", "\x1B[2x", {ext(63), pc('x')}},
      {"a single control byte", "a\x0B", {pc('a'), ext(72)}},
      {"a key of no PC key, dropped", "\x1B[Gz", {pc('z')}},
      {"the other spellings still", "\x1B[A", {ext(72)}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, strings), c.expected) << c.name;
}

// The key strings of a terminal type's description, as read_key_strings reads them once
// curses has loaded it; nothing where the description is not installed.
std::vector<KeyString> key_strings_of(const char* term) {
  int error = 0;
  if (setupterm(term, STDERR_FILENO, &error) != OK) return {};
  std::vector<KeyString> strings = read_key_strings();
  del_curterm(cur_term);
  return strings;
}

struct Family {
  const char* term;
  // What the terminal's keys send in the keypad's transmit mode, and the PC keys they are.
  std::vector<Case> keys;
};

// The terminals' own spellings, from their descriptions: the other spellings cover most of
// them, but not those of the VT52, the FreeBSD console, the Sun console or the Linux
// console's Shift+Tab, nor the Delete that some send as DEL.
TEST(KeyDecoder, TakesTheKeysOfEachTerminalFamily) {
  const PcKey f1 = ext(59), up = ext(72), home = ext(71), end = ext(79);
  const Family families[] = {
      {"xterm-256color",
       {{"F1", "\x1BOP", {f1}},
        {"F12", "\x1B[24~", {ext(134)}},
        {"Up", "\x1BOA", {up}},
        {"Home", "\x1BOH", {home}},
        {"End", "\x1BOF", {end}},
        {"Backspace", "\x7F", {pc(8)}},
        {"keypad Enter", "\x1BOM", {pc(13)}},
        {"keypad 5", "\x1BOu", {}},
        {"Shift+Tab", "\x1B[Z", {ext(15)}}}},
      {"rxvt-unicode-256color",
       {{"F1", "\x1B[11~", {f1}},
        {"Home", "\x1B[7~", {home}},
        {"End", "\x1B[8~", {end}},
        {"Up", "\x1B[A", {up}},
        {"Shift+Up", "\x1B[a", {}}}},
      {"linux",
       {{"F1", "\x1B[[A", {f1}},
        {"F5", "\x1B[[E", {ext(63)}},
        {"Home", "\x1B[1~", {home}},
        {"Left", "\x1B[D", {ext(75)}},
        {"Shift+Tab", "\x1B\t", {ext(15)}},
        {"keypad 5", "\x1B[G", {}}}},
      {"screen", {{"F1", "\x1BOP", {f1}}, {"Home", "\x1B[1~", {home}}, {"End", "\x1B[4~", {end}}}},
      {"tmux-256color",
       {{"F2", "\x1BOQ", {ext(60)}}, {"Up", "\x1BOA", {up}}, {"Page Up", "\x1B[5~", {ext(73)}}}},
      {"vt220",
       {{"F1", "\x1BOP", {f1}},
        {"Find", "\x1B[1~", {home}},
        {"Select", "\x1B[4~", {end}},
        {"Backspace", "\x08", {pc(8)}}}},
      {"vt52",
       {{"Up",
         "\x1B"
         "A",
         {up}},
        {"F1", "\x1BP", {f1}},
        {"Alt+a",
         "\x1B"
         "a",
         {pc(27), pc('a')}}}},
      {"cons25",
       {{"F1", "\x1B[M", {f1}},
        {"Page Down", "\x1B[G", {ext(81)}},
        {"Delete", "\x7F", {ext(83)}},
        {"Backspace", "\x08", {pc(8)}}}},
      {"sun", {{"F1", "\x1B[224z", {f1}}, {"Home", "\x1B[214z", {home}}}},
  };
  for (const Family& family : families) {
    const std::vector<KeyString> strings = key_strings_of(family.term);
    if (strings.empty()) {
      ADD_FAILURE() << "no description of " << family.term
                    << " (scripts/install-deps.sh test installs them)";
      continue;
    }
    for (const Case& key : family.keys) {
      EXPECT_EQ(decode(key.bytes, strings), key.expected) << family.term << ": " << key.name;
    }
  }
}

}  // namespace
}  // namespace kc
