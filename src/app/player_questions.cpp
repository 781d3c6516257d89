#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "console/line_entry.h"
#include "console/printable_name.h"
#include "game/page_keys.h"
#include "game/skill.h"

namespace kc {
namespace {
constexpr std::string_view kStars =
    "******************************************************************";

}  // namespace

Screen show_name_entry(Game& game) {
  Console& c = game.console;
  c.empty_keyboard();
  c.print_line();
  c.print_line("Type in your (first or last) name and press the space bar.");
  const std::vector<std::string> slots = line_entry(c, LineEntryMode::kName);
  std::string name;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) name += slots[i];
  // A name ended at once is the single blank that ended it. Control keys typed into the name
  // (Ctrl+L, a cursor key's leading NUL) become blanks here, before any screen or file
  // could act on them.
  game.state.player_name = with_control_bytes_blank(slots.size() == 1 ? slots[0] : name);
  return Screen::kSkillQuestion;
}

Screen show_skill_question(Game& game) {
  Console& c = game.console;
  c.empty_keyboard();
  c.print_line();
  c.print_line();
  c.print_line(kStars);
  for (;;) {
    c.print_line("Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?");
    c.print_line(kStars);
    const std::string key = c.wait_key();
    for (const SkillPaces& skill : kSkills) {
      if (answers(key, skill.answer)) {
        game.state.set_skill(skill.skill);
        return Screen::kLevelStart;
      }
    }
    c.beep();
    c.print_line("Please enter B or I or A.");
  }
}

}  // namespace kc
