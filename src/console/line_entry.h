#pragma once
#include <string>
#include <vector>

#include "console/console.h"

namespace kc {

enum class LineEntryMode {
  kNumber,  // Enter is a key like any other
  kName,    // Enter is ignored
};

// Key-by-key entry at the cursor with echo and a simple Backspace, ended by the space bar.
// Returns the slots: the keys typed after Backspace edits, then the space that ended it.
std::vector<std::string> line_entry(Console& console, LineEntryMode mode);

}  // namespace kc
