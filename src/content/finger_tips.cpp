/*
 * Holds one typing hint per level, split by hand into at most two screen rows, and hands it out by
 * level number. The widths are checked while compiling, the level number at each call to
 * finger_tip(). An empty string is a legal value here and means that the row has no text.
 */
#include <array>
#include <string_view>

#include "content/content.h"
#include "content/index_check.h"

namespace kc::content {
namespace {

// Level 1 teaches the home row itself and has nothing to add. The first line starts at column 3,
// so it may hold 77 characters; the second starts at column 1.
constexpr std::array<FingerTip, kLevelCount> kFingerTips = {{
    {"", ""},
    {"Always type g with your f-finger and h with your j-finger.", ""},
    {"Always type e with your d-finger and i with your k-finger.", ""},
    {"Always type w with your s-finger and o with your l-finger.", ""},
    {"Always type r with your f-finger and u with your j-finger.", ""},
    {"Always type t with your f-finger and y with your j-finger.", ""},
    {"Always type q with your a-finger and p with your ;-finger.", ""},
    {"Always type v with your f-finger and n with your j-finger.", ""},
    {"Always type b with your f-finger and m with your j-finger.", ""},
    {"Always type c with your d-finger and , with your k-finger.", ""},
    {"Always type x with your s-finger, . with your l-finger, z with",
     "your a-finger and / with your ;-finger."},
    {"Always type ? with your a-finger on shift and your ;-finger on the ? key.", ""},
    {"Always type 1 with your a-finger, 2 with your s-finger,",
     "9 with your L-finger and zero with your ;-finger."},
    {"Always type 3 with your d-finger, 4 with your f-finger,",
     "7 with your j-finger, and 8 with your k-finger."},
    {"Always type 5 with your f-finger, and 6 with your j-finger.", ""},
    {"Always type # with your ;-finger on shift and your d-finger on #, $ with your",
     ";-finger on shift and your f-finger on $, & with your a- and j-fingers."},
}};

constexpr bool all_tips_fit() {
  for (const FingerTip& tip : kFingerTips) {
    // Both limits end at the same column: 77 characters from column 3 and 79 from column 1 each
    // stop at 79. The first row of level 16 uses all 77, so a longer wording has to move words to
    // the second row.
    if (tip.first_line.size() > 77 || tip.second_line.size() > 79) return false;
  }
  return true;
}
static_assert(all_tips_fit(), "finger tips end by column 79");

}  // namespace

FingerTip finger_tip(int level) {
  internal::check_index("finger_tip", "level", level, kLevelCount);
  // Level 11 reads entry 10, a tip with two rows.
  return kFingerTips[level - 1];
}

}  // namespace kc::content
