/*
 * Puts a level's heading at a fixed spot by moving the cursor first, then printing each piece
 * where the last one ended.
 */
#include "game/level_header.h"

namespace kc {

void print_level_header(Console& console, float level, std::string_view heading) {
  console.locate(2, 24);
  console.print("LEVEL");
  console.print_number(level);
  console.print_line(heading);
}

void print_round_level(Console& console, float level, std::string_view heading) {
  console.locate(3, 60);
  console.print("LEVEL ");
  console.print_number(level);
  console.print(heading);
}

}  // namespace kc
