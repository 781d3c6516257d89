#include "terminal/users_colours.h"

#include <array>

#include "terminal/terminal_question.h"

namespace kc {
namespace {

constexpr std::string_view kQuestion = "\x1B]10;?\x1B\\\x1B]11;?\x1B\\\x1B]12;?\x1B\\";
constexpr std::string_view kPcGrey = "rgb:aa/aa/aa";
constexpr std::string_view kPcBlack = "rgb:00/00/00";
// Longer than any colour a terminal reports; an answer beyond it is no colour.
constexpr std::size_t kLongestColour = 48;

// A colour name as a terminal reports one: printable ASCII only, so that nothing but a
// colour can ever be sent back.
bool is_colour_name(std::string_view value) {
  if (value.empty() || value.size() > kLongestColour) return false;
  for (const char c : value) {
    if (c <= ' ' || c > '~' || c == ';') return false;
  }
  return true;
}

// The value of the answer OSC `number` ; value, ended by BEL or ST; empty without one.
std::string reported(std::string_view answers, std::string_view number) {
  const std::string start = "\x1B]" + std::string(number) + ";";
  for (std::size_t at = answers.find(start); at != std::string_view::npos;
       at = answers.find(start, at + 1)) {
    const std::size_t from = at + start.size();
    const std::size_t end = answers.find_first_of("\x07\x1B", from);
    if (end == std::string_view::npos) return {};
    if (answers[end] == '\x1B' && answers.substr(end, 2) != "\x1B\\") continue;
    const std::string_view value = answers.substr(from, end - from);
    if (is_colour_name(value)) return std::string(value);
  }
  return {};
}

// Ended by ST, not BEL, which a terminal that reads no such control would ring.
std::string osc(std::string_view number, std::string_view value) {
  return "\x1B]" + std::string(number) + ";" + std::string(value) + "\x1B\\";
}

}  // namespace

bool may_ask_colours(std::string_view term) {
  for (const std::string_view family :
       {"xterm", "vte", "gnome", "rxvt", "mlterm", "alacritty", "foot", "kitty", "konsole"}) {
    if (term.starts_with(family)) return true;
  }
  return false;
}

UsersColours parse_colour_answers(std::string_view answers) {
  return {reported(answers, "10"), reported(answers, "11"), reported(answers, "12")};
}

UsersColours ask_users_colours(int in, int out, int timeout_ms) {
  return parse_colour_answers(ask_terminal(in, out, kQuestion, timeout_ms));
}

std::string pc_colours(const UsersColours& users) {
  std::string out;
  if (!users.foreground.empty()) out += osc("10", kPcGrey);
  if (!users.background.empty()) out += osc("11", kPcBlack);
  if (!users.cursor.empty()) out += osc("12", kPcGrey);
  return out;
}

std::string users_colours_back(const UsersColours& users, std::string_view term) {
  const bool resets = !term.starts_with("rxvt");
  const std::array<std::pair<std::string_view, const std::string*>, 3> colours = {{
      {"10", &users.foreground},
      {"11", &users.background},
      {"12", &users.cursor},
  }};
  std::string out;
  for (const auto& [number, value] : colours) {
    if (value->empty()) continue;
    out += osc(number, *value);
    if (resets) out += "\x1B]1" + std::string(number) + "\x1B\\";
  }
  return out;
}

}  // namespace kc
