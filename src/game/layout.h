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

// The rounds: the falling letter or word drops from row 2 to the row of its markers; the
// status line stands under it.
inline constexpr int kFirstFallRow = 2;
inline constexpr int kMarkerRow = 20;
// The letter falls down the middle of its nine copies, between the bars; the word stands
// and falls from this column, between its markers.
inline constexpr int kLetterFallColumn = 36;
inline constexpr int kWordFallColumn = 39;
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
