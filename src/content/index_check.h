#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kc::content::internal {

// The tables are numbered from 1, like the levels the player sees. An index outside the table is
// a bug in the caller; throwing beats clamping, which would quietly show the wrong lesson.
inline void check_index(std::string_view function, std::string_view name, int index, int last) {
  if (index < 1 || index > last) {
    throw std::out_of_range(std::string(function) + ": " + std::string(name) + " " +
                            std::to_string(index) + " is outside 1.." + std::to_string(last));
  }
}

}  // namespace kc::content::internal
