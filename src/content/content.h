#pragma once
#include <string_view>
namespace kc::content {
inline constexpr int kLevelCount = 16;
inline constexpr int kWordsPerLevel = 40;
inline constexpr int kDrillLinesPerLevel = 4;
// The 70 keys in the order the levels introduce them.
std::string_view key_string();
char key_character(int index);                  // 1..70
int key_threshold(int level);                   // 1..16
std::string_view word(int level, int k);        // 1..40
std::string_view drill_line(int level, int j);  // 1..4
struct FingerTip {
  std::string_view first_line;   // shown at row 7 from column 3; empty for level 1
  std::string_view second_line;  // shown at row 8 from column 1; empty when the tip has one line
};
FingerTip finger_tip(int level);  // 1..16
}  // namespace kc::content
