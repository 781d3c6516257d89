/*
 * Runs the table's own file reader early, just for its errors.
 */
#include "app/score_file_check.h"

#include "table/score_file.h"

namespace kc {

void check_score_file(const std::filesystem::path& file) {
  read_score_file(file);
}

}  // namespace kc
