/*
 * Turns SDL input into PC keys along two paths that share no state. Key events go through
 * window_key_of, a chain of tests whose order decides which meaning wins; typed text goes through
 * pc_keys_of_text, which decodes UTF-8 and maps each code point to one byte. A plain letter yields
 * kNone on the first path, so it is not entered twice when its text arrives on the second.
 */
#include "window/window_keys.h"

#include "console/cp437.h"

namespace kc {
namespace {

struct ScanEntry {
  SDL_Keycode key;
  std::uint8_t scan;
};

// F11 is absent because window_key_of takes it for full screen before it searches here.
constexpr ScanEntry kScanKeys[] = {
    {SDLK_F1, scan::function_key(1)}, {SDLK_F2, scan::function_key(2)},
    {SDLK_F3, scan::function_key(3)}, {SDLK_F4, scan::function_key(4)},
    {SDLK_F5, scan::function_key(5)}, {SDLK_F6, scan::function_key(6)},
    {SDLK_F7, scan::function_key(7)}, {SDLK_F8, scan::function_key(8)},
    {SDLK_F9, scan::function_key(9)}, {SDLK_F10, scan::function_key(10)},
    {SDLK_F12, scan::kF12},           {SDLK_UP, scan::kUp},
    {SDLK_DOWN, scan::kDown},         {SDLK_LEFT, scan::kLeft},
    {SDLK_RIGHT, scan::kRight},       {SDLK_HOME, scan::kHome},
    {SDLK_END, scan::kEnd},           {SDLK_PAGEUP, scan::kPageUp},
    {SDLK_PAGEDOWN, scan::kPageDown}, {SDLK_INSERT, scan::kInsert},
    {SDLK_DELETE, scan::kDelete},
};

WindowKey pc(PcKey key) {
  return {WindowKey::Kind::kPcKey, key};
}

// The code point at the front of `text`, which it drops; U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view& text) {
  // Needs a non-empty view, which the loop in pc_keys_of_text ensures.
  const auto lead = static_cast<unsigned char>(text.front());
  const int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
  // A stray continuation byte, or a sequence cut short by the end of the text, costs one byte, so
  // the caller's loop still advances.
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so E2 82 AC gives 2, then 0x82,
  // then 0x20AC.
  char32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next >> 6) != 2) {
      // Drops only the bytes before the one that broke the sequence, so that byte is read afresh
      // as a possible lead.
      text.remove_prefix(static_cast<std::size_t>(i));
      return 0xFFFD;
    }
    point = (point << 6) | (next & 0x3F);
  }
  text.remove_prefix(static_cast<std::size_t>(length));
  return point;
}

}  // namespace

WindowKey window_key_of(SDL_Keycode key, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  // Stands before the Alt test, which would otherwise swallow Alt+Enter.
  if (key == SDLK_F11 || (alt && enter)) return {WindowKey::Kind::kToggleFullScreen};
  // Stands before the Ctrl-letter range, where c would become code 3.
  if (ctrl && key == SDLK_c) return {WindowKey::Kind::kQuit};
  // Alt with a key is the desktop's (menus, switching windows), as the page leaves it.
  if (alt) return {};
  if (key == SDLK_TAB && shift && !ctrl) return pc(PcKey::extended(scan::kShiftTab));
  if (!ctrl) {
    if (enter) return pc(PcKey::character(code::kEnter));
    if (key == SDLK_BACKSPACE) return pc(PcKey::character(code::kBackspace));
    if (key == SDLK_TAB) return pc(PcKey::character(code::kTab));
    if (key == SDLK_ESCAPE) return pc(PcKey::character(code::kEscape));
  }
  if (ctrl && key >= SDLK_a && key <= SDLK_z) {
    // The control codes 1 to 26, which type no text.
    return pc(PcKey::character(static_cast<std::uint8_t>(key - SDLK_a + 1)));
  }
  // The table holds for bare keys only: Shift+F1 gives kNone.
  if (ctrl || shift) return {};
  for (const ScanEntry& entry : kScanKeys) {
    if (entry.key == key) return pc(PcKey::extended(entry.scan));
  }
  return {};
}

void pc_keys_of_text(std::string_view utf8, std::vector<PcKey>& out) {
  while (!utf8.empty()) {
    const char32_t point = next_code_point(utf8);
    if (point >= 0x20 && point < 0x7F) {
      out.push_back(PcKey::character(static_cast<std::uint8_t>(point)));
    } else if (const auto byte = cp437_from_unicode(point)) {
      out.push_back(PcKey::character(*byte));
    }
  }
}

}  // namespace kc
