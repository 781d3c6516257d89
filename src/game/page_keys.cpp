#include "game/page_keys.h"

#include "console/pc_key.h"

namespace kc {

PageKey page_key(std::string_view key) {
  // A two-byte key (code 0 and a scan code) is never one of these.
  if (key.size() != 1) return PageKey::kOther;
  switch (key[0]) {
    case code::kEscape:
      return PageKey::kEscape;
    case code::kEnter:
      return PageKey::kEnter;
    case page_code::kF1:
      return PageKey::kF1;
    case page_code::kF2:
      return PageKey::kF2;
    case page_code::kF3:
      return PageKey::kF3;
    case page_code::kWordDrillF2:
      return PageKey::kWordDrillF2;
    default:
      return PageKey::kOther;
  }
}

}  // namespace kc
