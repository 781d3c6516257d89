#include <array>
#include <string_view>

#include "content/content.h"
#include "content/index_check.h"

namespace kc::content {
namespace {

constexpr int kKeyCount = 70;

constexpr std::string_view kKeyString =
    "asdfjkl;gheiworutyqpvnbmc,x.z/?1290347856ASDFGHJKLQWERTYUIOPZXCVBNM#$&";
static_assert(kKeyString.size() == kKeyCount);

// How many leading keys of kKeyString the letter round of each level draws from. The steps are
// uneven on purpose: level 11 stops at 28 although its words already use z and /, which join the
// letter round only at level 12 with ?; level 16 stops at 69, so & is never drawn at all.
constexpr std::array<int, kLevelCount> kKeyThresholds = {8,  10, 12, 14, 16, 18, 20, 22,
                                                         24, 26, 28, 31, 35, 39, 41, 69};

}  // namespace

std::string_view key_string() {
  return kKeyString;
}

char key_character(int index) {
  internal::check_index("key_character", "index", index, kKeyCount);
  return kKeyString[index - 1];
}

int key_threshold(int level) {
  internal::check_index("key_threshold", "level", level, kLevelCount);
  return kKeyThresholds[level - 1];
}

}  // namespace kc::content
