#pragma once
#include <string>

#include "console/screen_model.h"

namespace kc {

// Where the screens of a level put what they share, so that a page drawn over another one
// blanks exactly what that one left.

// The key help of a level's pages. It is always printed without a line end: one there would
// scroll the page up.
inline constexpr int kPagerRow = ScreenModel::kRows;

// The typing check of the drill pages and the word drill page: the request, the text to type,
// the player's keys echoed under it and the wrong-key message.
inline constexpr int kRequestRow = 9;
inline constexpr int kTypingTextRow = 11;
inline constexpr int kTypingEchoRow = 12;
inline constexpr int kTypingErrorRow = 14;

// A whole row of blanks, printed to wipe a row in 80-column mode.
inline const std::string kBlankRow(ScreenModel::kMaxColumns, ' ');

// The rounds: the copies of the current letter or word stand on the top row, one of them drops
// from the row under it to the row of its markers, and a hit's arrows rise from the row above
// the markers; the status line stands under them.
inline constexpr int kCopiesRow = 1;
inline constexpr int kFirstFallRow = kCopiesRow + 1;
inline constexpr int kMarkerRow = 20;
inline constexpr int kLowestArrowRow = kMarkerRow - 1;
// The letter falls down the middle of its nine copies, between the bars; the word stands
// and falls from this column, between its markers.
inline constexpr int kLetterFallColumn = 36;
inline constexpr int kWordFallColumn = 39;
// Where the letter round's bars ("======   ======") and the word round's markers
// ("=====         =====") begin on the marker row.
inline constexpr int kLetterBarsColumn = 29;
inline constexpr int kWordMarkersColumn = 33;
inline constexpr int kRoundStatusRow = 23;
inline constexpr int kRoundStatusColumn = 5;

// The results screens: the level heading, the invitation to practise, the practice box and
// the reminder of how to go on under it.
inline constexpr int kResultsHeadingRow = 2;
inline constexpr int kResultsHeadingColumn = 32;
inline constexpr int kPracticeInvitationRow = 11;
inline constexpr int kPracticeRow = 12;
inline constexpr int kPracticeEndRow = 18;

}  // namespace kc
