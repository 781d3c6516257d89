#include "terminal/terminal_caps.h"

#include <cstdlib>

#include "terminal/curses_api.h"

namespace kc {
namespace {

// DECSCUSR: ESC [ n SP q.
std::string decscusr(int style) {
  return "\x1B[" + std::to_string(style) + " q";
}

std::string capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return without_padding(value);
}

// A template's text for one parameter, or nothing when the terminal lacks it.
std::string with_parameter(const char* name, int parameter) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  const char* text = tiparm(value, parameter);
  return text == nullptr ? std::string() : without_padding(text);
}

// Terminals that take DECSCUSR although their descriptions lack the style template: the
// multiplexers tmux and screen, rxvt-unicode, mlterm and kitty.
bool speaks_decscusr(std::string_view name) {
  for (const std::string_view family :
       {"tmux", "screen", "rxvt-unicode", "mlterm", "xterm-kitty"}) {
    if (name.starts_with(family)) return true;
  }
  return false;
}

// Terminals whose DECSCUSR 0 is a fixed blinking block, not the user's choice: their own
// default, the steady block, is what the user had.
bool reads_zero_as_blinking(std::string_view name) {
  return name.starts_with("rxvt-unicode") || name.starts_with("mlterm");
}

// Multiplexers pass DECSCUSR 0 on as "the outer terminal's own", and kitty reads it as the
// shape its user configured.
bool reads_zero_as_users(std::string_view name) {
  return name.starts_with("tmux") || name.starts_with("screen") || name.starts_with("xterm-kitty");
}

// The user's own cursor shape, where the terminal takes DECSCUSR.
std::string users_style(const TerminalCaps& caps) {
  if (caps.vte || reads_zero_as_users(caps.name)) return decscusr(0);
  if (!caps.reset_style.empty()) return caps.reset_style;
  if (reads_zero_as_blinking(caps.name)) return decscusr(2);
  return decscusr(0);
}

bool flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

constexpr int kGrey256 = 248;  // #A8A8A8, of the grey ramp
constexpr int kBlack256 = 16;  // #000000, of the colour cube
constexpr const char* kDirectGreyOnBlack = "\x1B[38;2;170;170;170m\x1B[48;2;0;0;0m";

}  // namespace

std::string without_padding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

ColourDepth colour_depth(std::string_view colorterm, bool rgb_flag, int colours) {
  if (colours < 8) return ColourDepth::kEight;
  if (colorterm == "truecolor" || colorterm == "24bit" || rgb_flag) return ColourDepth::kDirect;
  return colours >= 256 ? ColourDepth::k256 : ColourDepth::kEight;
}

std::string pc_grey_on_black(ColourDepth depth, const std::function<std::string(int)>& setaf,
                             const std::function<std::string(int)>& setab) {
  if (depth == ColourDepth::kDirect) return kDirectGreyOnBlack;
  const bool more = depth == ColourDepth::k256;
  const std::string foreground = setaf(more ? kGrey256 : COLOR_WHITE);
  const std::string background = setab(more ? kBlack256 : COLOR_BLACK);
  if (foreground.empty() || background.empty()) return {};
  return foreground + background;
}

TerminalCaps read_terminal_caps() {
  TerminalCaps caps;
  caps.name = termname() != nullptr ? termname() : "";
  caps.clear = capability("clear");
  caps.cursor_address = capability("cup");
  caps.hide_cursor = capability("civis");
  caps.normal_cursor = capability("cnorm");
  caps.visible_cursor = capability("cvvis");
  caps.block_style = with_parameter("Ss", 1);
  caps.underline_style = with_parameter("Ss", 3);
  caps.default_style = with_parameter("Ss", 0);
  caps.reset_style = capability("Se");
  caps.default_colours = capability("op");
  if (caps.default_colours.empty()) caps.default_colours = capability("sgr0");
  const char* colorterm = std::getenv("COLORTERM");
  char colors[] = "colors";
  const ColourDepth depth = colour_depth(colorterm != nullptr ? colorterm : "",
                                         flag("RGB") || flag("Tc"), tigetnum(colors));
  caps.grey_on_black = pc_grey_on_black(
      depth, [](int colour) { return with_parameter("setaf", colour); },
      [](int colour) { return with_parameter("setab", colour); });
  caps.reverse = capability("rev");
  caps.underline = capability("smul");
  caps.plain = capability("sgr0");
  caps.exit_keypad = capability("rmkx");
  caps.exit_alternate_screen = capability("rmcup");
  caps.vte = std::getenv("VTE_VERSION") != nullptr;
  // As curses's beep() does: a terminal without a bell flashes its screen instead.
  caps.bell = capability("bel");
  if (caps.bell.empty()) caps.bell = capability("flash");
  char xenl[] = "xenl";
  caps.moves_after_last_column = tigetflag(xenl) > 0;
  char bce[] = "bce";
  caps.erases_in_colour = tigetflag(bce) > 0;
  return caps;
}

CursorSequences cursor_sequences(const TerminalCaps& caps) {
  CursorSequences out;
  out.hidden = caps.hide_cursor;
  if (!caps.underline_style.empty() && !caps.block_style.empty()) {
    out.thin = caps.normal_cursor + caps.underline_style;
    out.block = caps.normal_cursor + caps.block_style;
    out.restore = users_style(caps) + caps.normal_cursor;
  } else if (speaks_decscusr(caps.name)) {
    out.thin = caps.normal_cursor + decscusr(3);
    out.block = caps.normal_cursor + decscusr(1);
    out.restore = users_style(caps) + caps.normal_cursor;
  } else if (caps.name.starts_with("linux")) {
    out.thin = caps.normal_cursor;
    out.block = caps.visible_cursor.empty() ? caps.normal_cursor : caps.visible_cursor;
    out.restore = caps.normal_cursor;
  } else {
    out.thin = caps.normal_cursor;
    out.block = caps.normal_cursor + caps.visible_cursor;
    out.restore = caps.normal_cursor;
  }
  return out;
}

}  // namespace kc
