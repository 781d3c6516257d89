// Keys pressed in the window as the PC keys the game reads, the same codes the terminal and
// the page give, and the window's own keys.
#include "window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/window_size.h"

namespace kc {
namespace {

// One key press as SDL reports it, with its modifier mask, and the meaning expected of it; the
// name only labels a failure.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  std::uint16_t modifiers;
  WindowKey meaning;
};

WindowKey pc(PcKey key) {
  return {WindowKey::Kind::kPcKey, key};
}

// A default WindowKey stands for a press that means nothing here.
constexpr WindowKey kNothing{};
constexpr WindowKey kFullScreen{WindowKey::Kind::kToggleFullScreen};
constexpr WindowKey kQuit{WindowKey::Kind::kQuit};

// Num Lock and Caps Lock must not change a key's meaning, while Shift, Ctrl and Alt do. Function
// keys count up from scan code 59, so F10 is 59 + 9 = 68. Ctrl with a letter gives its place in
// the alphabet, 1 for A and 26 for Z, except Ctrl+C, which quits. Plain letters and the space bar
// must give nothing, as they arrive as text input too and would otherwise be typed twice.
TEST(WindowKey, MeansThePcKeyOrTheWindowsOwnCommand) {
  const KeyCase cases[] = {
      {"F1", SDLK_F1, KMOD_NONE, pc(PcKey::extended(59))},
      {"F2", SDLK_F2, KMOD_NUM, pc(PcKey::extended(60))},
      {"F3", SDLK_F3, KMOD_NONE, pc(PcKey::extended(61))},
      {"F10", SDLK_F10, KMOD_NONE, pc(PcKey::extended(68))},
      {"ESC", SDLK_ESCAPE, KMOD_NONE, pc(PcKey::character(27))},
      {"Enter", SDLK_RETURN, KMOD_NONE, pc(PcKey::character(13))},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, pc(PcKey::character(13))},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, pc(PcKey::character(8))},
      {"Tab", SDLK_TAB, KMOD_NONE, pc(PcKey::character(9))},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, pc(PcKey::extended(15))},
      {"Up", SDLK_UP, KMOD_NONE, pc(PcKey::extended(72))},
      {"Down", SDLK_DOWN, KMOD_CAPS, pc(PcKey::extended(80))},
      {"Left", SDLK_LEFT, KMOD_NONE, pc(PcKey::extended(75))},
      {"Right", SDLK_RIGHT, KMOD_NONE, pc(PcKey::extended(77))},
      {"Home", SDLK_HOME, KMOD_NONE, pc(PcKey::extended(71))},
      {"Delete", SDLK_DELETE, KMOD_NONE, pc(PcKey::extended(83))},
      {"Ctrl+A, a control code", SDLK_a, KMOD_LCTRL, pc(PcKey::character(1))},
      {"Ctrl+Z", SDLK_z, KMOD_RCTRL, pc(PcKey::character(26))},
      {"Ctrl+C ends the game", SDLK_c, KMOD_LCTRL, kQuit},
      {"F11", SDLK_F11, KMOD_NONE, kFullScreen},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, kFullScreen},
      {"a letter comes as text", SDLK_a, KMOD_NONE, kNothing},
      {"the space bar comes as text", SDLK_SPACE, KMOD_NONE, kNothing},
      {"Shift+a comes as text", SDLK_a, KMOD_LSHIFT, kNothing},
      {"Alt+Tab is the desktop's", SDLK_TAB, KMOD_LALT, kNothing},
      {"Shift+F1 has no PC code", SDLK_F1, KMOD_LSHIFT, kNothing},
      {"Ctrl+Enter has none", SDLK_RETURN, KMOD_LCTRL, kNothing},
      {"a modifier alone", SDLK_LSHIFT, KMOD_LSHIFT, kNothing},
  };
  for (const KeyCase& c : cases) {
    const WindowKey got = window_key_of(c.key, c.modifiers);
    EXPECT_EQ(got, c.meaning) << c.name << ": kind " << static_cast<int>(got.kind) << ", code "
                              << int{got.key.code} << ", scan " << int{got.key.scan};
  }
}

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::uint8_t> codes;
};

// The input is UTF-8 and the expected codes are the PC character set's, so the two bytes C3 AB
// become the single 0x89. In the broken case C3 announces a second byte that never comes: it alone
// is dropped and the b after it is kept. The literals are split before each b because a hex escape
// would otherwise take it as another digit.
TEST(TextInput, TypesThePcBytesOfItsCharacters) {
  const TextCase cases[] = {
      {"letters and the space bar", "a Z", {'a', ' ', 'Z'}},
      {"composed e with diaeresis and acute", "\xC3\xAB\xC3\xA9", {0x89, 0x82}},
      {"German sharp s and the pound", "\xC3\x9F\xC2\xA3", {0xE1, 0x9C}},
      {"a character the PC set lacks is left out",
       "a\xE2\x82\xAC"
       "b",
       {'a', 'b'}},
      {"a broken sequence is left out",
       "a\xC3"
       "b\xFF",
       {'a', 'b'}},
      {"a control character is no text", "\x7F\x01", {}},
  };
  for (const TextCase& c : cases) {
    // A fresh list for each case, so that no keys of an earlier one are counted.
    std::vector<PcKey> keys;
    pc_keys_of_text(c.text, keys);
    std::vector<std::uint8_t> codes;
    for (const PcKey& key : keys) {
      // The comparison below sees the codes alone, so an extended key has to be caught here.
      EXPECT_FALSE(key.is_extended()) << c.name;
      codes.push_back(key.code);
    }
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

// A desktop's size in pixels and its density, with the window size expected for them.
struct OpeningCase {
  int desktop_width;
  int desktop_height;
  int density;
  WindowSize size;
};

// The size aimed at is twice the screen times the density: 1280 x 800 at density 1, 2560 x 1600 at
// 2. Where that does not fit, a smaller whole multiple is expected: 1440 rows cannot hold 1600, so
// three times, 1920 x 1200, is taken.
TEST(OpeningSize, TwiceTheScreenWhereTheDesktopHasRoom) {
  const OpeningCase cases[] = {
      {1920, 1080, 1, {1280, 800}},   // room for twice
      {1366, 768, 1, {640, 400}},     // 800 rows and a title bar do not fit
      {0, 0, 1, {1280, 800}},         // nothing known of the desktop
      {3840, 2160, 2, {2560, 1600}},  // a HiDPI display SDL does not scale
      {2560, 1440, 2, {1920, 1200}},  // no room for four times: three
      {500, 300, 1, {640, 400}},      // never below the screen itself
  };
  for (const OpeningCase& c : cases) {
    EXPECT_EQ(opening_size(c.desktop_width, c.desktop_height, c.density), c.size)
        << c.desktop_width << " x " << c.desktop_height << " at " << c.density;
  }
  // The density is a whole number relative to 96 dpi, and an unknown 0 counts as 1. 120 is 1.25
  // times and stays 1, while 180 is 1.875 times and must give 2, which a division that cuts the
  // fraction off would miss.
  EXPECT_EQ(density_of_dpi(0), 1);
  EXPECT_EQ(density_of_dpi(96), 1);
  EXPECT_EQ(density_of_dpi(120), 1);
  EXPECT_EQ(density_of_dpi(192), 2);
  EXPECT_EQ(density_of_dpi(180), 2);
}

}  // namespace
}  // namespace kc
