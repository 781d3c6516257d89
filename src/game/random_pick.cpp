#include "game/random_pick.h"

namespace kc {

int draw_index(Console& console, float& last_pick, int count) {
  int index = 0;
  do {
    index = static_cast<int>(console.random() * static_cast<float>(count)) + 1;
    // With a single choice there is nothing else to draw.
  } while (static_cast<float>(index) == last_pick && count > 1);
  last_pick = static_cast<float>(index);
  return index;
}

}  // namespace kc
