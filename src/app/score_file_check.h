#pragma once
#include <filesystem>

namespace kc {

// The table file is read once before the title, so that a game whose result could not be
// recorded is never begun: a file that is missing, short, unreadable or not a regular file
// throws FatalError with the same report as at the table. The table checks again, for a file
// that changed during play.
void check_score_file(const std::filesystem::path& file);

}  // namespace kc
