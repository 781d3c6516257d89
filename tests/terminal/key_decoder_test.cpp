/*
 * Checks that a KeyDecoder turns what curses reads, key codes and plain characters alike, into the
 * bytes and scan codes of a PC keyboard. Most cases go through decode(), which feeds a new decoder
 * one input at a time and then ends the read, so no state passes from case to case. The end of the
 * read matters because an ESC is held back until later input or that end shows whether it began a
 * sequence. The last test drives a decoder by hand to look at it between those two calls.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "terminal/curses_api.h"

namespace kc {
namespace {

// Kept apart from ch() because curses key codes and Unicode characters overlap as numbers; the
// kind of input, not the number alone, tells them apart.
CursesInput key(int code) {
  return CursesInput::key_code(code);
}
CursesInput ch(char32_t c) {
  return CursesInput::character(c);
}
PcKey pc(std::uint8_t code) {
  return PcKey::character(code);
}
// The same number means different keys here and in pc(): ext(72) is cursor up, while pc(72) is the
// letter H.
PcKey ext(std::uint8_t scan_code) {
  return PcKey::extended(scan_code);
}

// Feeds one read's worth of input and ends it, as the host does.
std::vector<PcKey> decode(const std::vector<CursesInput>& inputs) {
  KeyDecoder decoder;
  std::vector<PcKey> out;
  for (const CursesInput& input : inputs) decoder.feed(input, out);
  // Without this call an ESC or an unfinished sequence at the end of the input would stay in the
  // decoder and be missing from the result.
  decoder.end_of_input(out);
  return out;
}

// The whole output is compared, so a key too many, a missing key or a wrong order fails the case;
// an empty expected list means the input is swallowed.
struct Case {
  const char* name;
  std::vector<CursesInput> input;
  std::vector<PcKey> expected;
};

TEST(KeyDecoder, TurnsCursesInputIntoPcKeys) {
  // F1 to F10 run on from scan code 59, so F10 is 68, but F11 jumps to 133: one formula can't
  // cover all twelve.
  const Case cases[] = {
      {"letters and digits", {ch('a'), ch('Z'), ch('7')}, {pc('a'), pc('Z'), pc('7')}},
      {"space and symbols",
       {ch(' '), ch(';'), ch('#'), ch('~')},
       {pc(32), pc(';'), pc('#'), pc('~')}},
      {"Enter as carriage return", {ch(13)}, {pc(13)}},
      {"keypad Enter", {key(KEY_ENTER)}, {pc(13)}},
      {"Backspace as DEL", {ch(127)}, {pc(8)}},
      {"Backspace as Ctrl+H", {ch(8)}, {pc(8)}},
      {"Backspace as a key code", {key(KEY_BACKSPACE)}, {pc(8)}},
      {"Tab", {ch(9)}, {pc(9)}},
      {"control keys as their codes",
       {ch(1), ch(17), ch(19), ch(26)},
       {pc(1), pc(17), pc(19), pc(26)}},
      {"Ctrl+Space has no code", {ch(0)}, {}},
      {"F1 to F3 as scan codes, for the keyboard to expand",
       {key(KEY_F(1)), key(KEY_F(2)), key(KEY_F(3))},
       {ext(59), ext(60), ext(61)}},
      {"F4 and F10", {key(KEY_F(4)), key(KEY_F(10))}, {ext(62), ext(68)}},
      {"F11 and F12", {key(KEY_F(11)), key(KEY_F(12))}, {ext(133), ext(134)}},
      {"cursor keys",
       {key(KEY_UP), key(KEY_DOWN), key(KEY_LEFT), key(KEY_RIGHT)},
       {ext(72), ext(80), ext(75), ext(77)}},
      {"editing keys",
       {key(KEY_HOME), key(KEY_END), key(KEY_PPAGE), key(KEY_NPAGE), key(KEY_IC), key(KEY_DC)},
       {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
      {"Find and Select as Home and End", {key(KEY_FIND), key(KEY_SELECT)}, {ext(71), ext(79)}},
      {"keypad corners", {key(KEY_A1), key(KEY_C3)}, {ext(71), ext(81)}},
      {"Shift+Tab", {key(KEY_BTAB)}, {ext(15)}},
      {"keys a PC lacks are dropped", {key(KEY_F(13)), key(KEY_MOUSE), ch('x')}, {pc('x')}},
      {"accented letters as their PC bytes",
       {ch(U'\u00E9'), ch(U'\u00FC'), ch(U'\u00A3')},
       {pc(130), pc(129), pc(156)}},
      {"characters outside the PC set are dropped", {ch(U'\u20AC'), ch(U'\u4E2D')}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.input), c.expected) << c.name;
}

TEST(KeyDecoder, ResolvesEscapeWhenTheReadEnds) {
  // What follows the ESC decides. A sequence that reaches its final character is taken or dropped
  // as a unit, so ESC [ 1 ; 5 A then k leaves only k. One that never gets there is given back key
  // by key: ESC [ 2 at the end of the read becomes 27, '[' and '2'. A second ESC releases the
  // first and may start a sequence itself, so ESC ESC [ A gives 27 and then scan code 72.
  const Case cases[] = {
      {"a lone ESC", {ch(27)}, {pc(27)}},
      {"two ESCs", {ch(27), ch(27)}, {pc(27), pc(27)}},
      {"ESC then a letter (Alt+letter)", {ch(27), ch('x')}, {pc(27), pc('x')}},
      {"ESC then a key code", {ch(27), key(KEY_UP)}, {pc(27), ext(72)}},
      {"an unknown control sequence is dropped whole",
       {ch(27), ch('['), ch('1'), ch(';'), ch('5'), ch('A'), ch('k')},
       {pc('k')}},
      {"an unknown single-shift sequence is dropped",
       {ch(27), ch('O'), ch('z'), ch('k')},
       {pc('k')}},
      {"a sequence cut short by the end of the read is taken as typed",
       {ch(27), ch('['), ch('2')},
       {pc(27), pc('['), pc('2')}},
      {"a sequence broken by a control code is taken as typed",
       {ch(27), ch('['), ch(13)},
       {pc(27), pc('['), pc(13)}},
      {"ESC O cut short", {ch(27), ch('O')}, {pc(27), pc('O')}},
      {"ESC then a whole sequence", {ch(27), ch(27), ch('['), ch('A')}, {pc(27), ext(72)}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.input), c.expected) << c.name;
}

// The characters of a sequence as curses hands over one it does not know.
std::vector<CursesInput> chars(std::string_view text) {
  std::vector<CursesInput> out;
  // The cast keeps a byte above 127 from turning negative where char is signed, which would become
  // a huge char32_t.
  for (char c : text) out.push_back(ch(static_cast<unsigned char>(c)));
  return out;
}

// These keys arrive as raw characters instead of key codes, yet must give the same result: ESC [ H
// and KEY_HOME both end as scan code 71.
TEST(KeyDecoder, TakesTheOtherSpellingsOfTheKeys) {
  struct Spelling {
    const char* name;
    const char* sequence;
    PcKey expected;
  };
  const PcKey home = ext(71), end = ext(79);
  // The Linux console's F1 to F5 need care: in ESC [ [ A the second '[' must not be taken as the
  // final character, or the A would come out as a letter.
  const Spelling spellings[] = {
      // Home and End, in every spelling a terminal uses for them.
      {"Home, xterm normal mode", "\x1B[H", home},
      {"Home, xterm application mode", "\x1BOH", home},
      {"Home, VT220 (tmux, screen, Linux)", "\x1B[1~", home},
      {"Home, rxvt", "\x1B[7~", home},
      {"Home, keypad 7", "\x1BOw", home},
      {"End, xterm normal mode", "\x1B[F", end},
      {"End, xterm application mode", "\x1BOF", end},
      {"End, VT220 (tmux, screen, Linux)", "\x1B[4~", end},
      {"End, rxvt", "\x1B[8~", end},
      {"End, keypad 1", "\x1BOq", end},
      // The rest of the keypad, as a PC's with Num Lock off.
      {"keypad 8", "\x1BOx", ext(72)},
      {"keypad 9", "\x1BOy", ext(73)},
      {"keypad 3", "\x1BOs", ext(81)},
      {"keypad 0", "\x1BOp", ext(82)},
      {"keypad point", "\x1BOn", ext(83)},
      {"keypad Enter", "\x1BOM", pc(13)},
      {"keypad plus", "\x1BOk", pc('+')},
      {"cursor keys in application mode", "\x1BOA", ext(72)},
      {"Insert", "\x1B[2~", ext(82)},
      {"Page Down", "\x1B[6~", ext(81)},
      {"Shift+Tab", "\x1B[Z", ext(15)},
      // Function keys: VT100, VT220 and the Linux console.
      {"F1, VT100", "\x1BOP", ext(59)},
      {"F3, VT100", "\x1BOR", ext(61)},
      {"F1, VT220", "\x1B[11~", ext(59)},
      {"F2, VT220", "\x1B[12~", ext(60)},
      {"F5", "\x1B[15~", ext(63)},
      {"F6", "\x1B[17~", ext(64)},
      {"F10", "\x1B[21~", ext(68)},
      {"F12", "\x1B[24~", ext(134)},
      {"F1, Linux console", "\x1B[[A", ext(59)},
      {"F5, Linux console", "\x1B[[E", ext(63)},
  };
  for (const Spelling& s : spellings) {
    EXPECT_EQ(decode(chars(s.sequence)), std::vector<PcKey>{s.expected}) << s.name;
    // Keys around it are kept, in order.
    std::vector<CursesInput> around = chars(s.sequence);
    // With 'a' in front and 'b' behind, a decoder that reads one character too many loses the b,
    // and one that stops too early lets part of the sequence through as keys.
    around.insert(around.begin(), ch('a'));
    around.push_back(ch('b'));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(decode(around), (std::vector<PcKey>{pc('a'), s.expected, pc('b')})) << s.name;
  }
  // With a modifier (Ctrl+Home, Shift+End), or one the PC keyboard lacks (F13): dropped.
  for (const char* dropped : {"\x1B[1;5H", "\x1B[4;2~", "\x1B[25~", "\x1BOu"}) {
    // Nothing at all may come out: neither the plain key, such as Home for ESC [ 1 ; 5 H, nor the
    // characters as typed. The + 1 skips the ESC byte so that the failure message doesn't send it
    // to the terminal.
    EXPECT_EQ(decode(chars(dropped)), std::vector<PcKey>{}) << dropped + 1;
  }
}

TEST(KeyDecoder, HoldsEscapeUntilTheReadEnds) {
  KeyDecoder decoder;
  std::vector<PcKey> out;
  decoder.feed(ch(27), out);
  EXPECT_TRUE(out.empty()) << "ESC may still begin a sequence";
  decoder.end_of_input(out);
  EXPECT_EQ(out, std::vector<PcKey>{pc(27)});
  // The next read starts afresh: a '[' on its own is just a key.
  out.clear();
  // The same decoder is used again on purpose: had it kept the ESC after the read ended, this '['
  // would be taken as the start of a control sequence, and the result would not be the single key
  // expected below.
  decoder.feed(ch('['), out);
  decoder.end_of_input(out);
  EXPECT_EQ(out, std::vector<PcKey>{pc('[')});
}

}  // namespace
}  // namespace kc
