#pragma once
#include <string>

#include "console/screen_model.h"

namespace kc::test {

// What a screen shows, read as the game places its text: rows and columns counted from 1.

// `length` cells from (r, column), blanks and all; a cell off the screen throws.
inline std::string cells(const ScreenModel& screen, int r, int column, int length) {
  std::string bytes;
  for (int c = column; c < column + length; ++c)
    bytes.push_back(static_cast<char>(screen.at(r, c)));
  return bytes;
}

// Row `r` from `column` to its end, the trailing blanks cut.
inline std::string row(const ScreenModel& screen, int r, int column = 1) {
  std::string text = cells(screen, r, column, screen.width() - column + 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace kc::test
