#include "terminal/terminal_caps.h"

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
  const std::string foreground = with_parameter("setaf", COLOR_WHITE);
  const std::string background = with_parameter("setab", COLOR_BLACK);
  if (!foreground.empty() && !background.empty()) caps.grey_on_black = foreground + background;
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
    // DECSCUSR 0 is the shape the user chose for the terminal; Se is often one fixed shape.
    out.restore = (caps.default_style == decscusr(0) ? caps.default_style : caps.reset_style) +
                  caps.normal_cursor;
  } else if (speaks_decscusr(caps.name)) {
    out.thin = caps.normal_cursor + decscusr(3);
    out.block = caps.normal_cursor + decscusr(1);
    out.restore = decscusr(0) + caps.normal_cursor;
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
