/*
 * Turns the rules of a running game into text: a check returns a description of the first breach
 * it meets, or an empty string, so the order of the tests decides what is reported. The screen and
 * state checks depend only on what they are given. The table check remembers the inode, time and
 * size it last saw, and the folder's time, so a call costs two stat calls unless something has
 * changed.
 */
#include "soak/invariants.h"

#include <sys/stat.h>

#include <cmath>

#include "content/content.h"
#include "game/skill.h"
#include "table/fatal_error.h"
#include "table/score_file.h"

namespace kc::soak {
namespace {

// Both bounds are allowed. NaN and the infinities fail at the first test, before the comparison
// with floor, which an infinity would pass; 3.5 fails because its floor is 3.
bool whole_in(float value, float low, float high) {
  return std::isfinite(value) && value == std::floor(value) && value >= low && value <= high;
}

// Both paces unset, or both the paces of one skill.
bool paces_of_a_skill(const GameState& s) {
  // A letter pace from one skill with the word pace of another fails, as does one pace set and the
  // other still 0.
  if (s.letter_pace == 0 && s.word_pace == 0) return true;
  for (const SkillPaces& skill : kSkills) {
    if (s.letter_pace == skill.letter_pace && s.word_pace == skill.word_pace) return true;
  }
  return false;
}

}  // namespace

std::string broken_screen(const ScreenModel& screen) {
  const int width = screen.width();
  if (width != 40 && width != 80) return "the screen is " + std::to_string(width) + " wide";
  const ScreenModel::Cursor& cursor = screen.cursor();
  // Rows and columns count from 1, and the column is held to the present width: column 41 is
  // broken at width 40 and fine at 80.
  if (cursor.row < 1 || cursor.row > ScreenModel::kRows || cursor.column < 1 ||
      cursor.column > width) {
    return "the cursor stands at row " + std::to_string(cursor.row) + ", column " +
           std::to_string(cursor.column);
  }
  if (cursor.first_line < 0 || cursor.first_line > 7 || cursor.last_line < 0 ||
      cursor.last_line > 7) {
    return "the cursor's shape is " + std::to_string(cursor.first_line) + " to " +
           std::to_string(cursor.last_line);
  }
  return {};
}

std::string broken_state(const GameState& s, bool in_a_level) {
  // The level is 0 until the menu has set one.
  if (!whole_in(s.level, in_a_level ? 1 : 0, content::kLevelCount)) {
    return "level " + std::to_string(s.level);
  }
  if (!whole_in(s.level_key_count, 0, static_cast<float>(content::key_string().size()))) {
    return "level key count " + std::to_string(s.level_key_count);
  }
  // A float holds whole numbers exactly up to 16,777,216, so within this limit counting by one
  // loses nothing.
  if (!whole_in(s.score, 0, 1e7f)) return "score " + std::to_string(s.score);
  if (!whole_in(s.level_maximum, 0, 1e7f))
    return "level maximum " + std::to_string(s.level_maximum);
  if (!whole_in(s.base_score, 0, 1e7f)) return "base score " + std::to_string(s.base_score);
  if (!whole_in(s.error_count, 0, 1e7f)) return "error count " + std::to_string(s.error_count);
  if (!whole_in(s.typed_character_count, 0, 1e7f)) {
    return "typed characters " + std::to_string(s.typed_character_count);
  }
  if (s.error_list.entries().size() > ErrorList::kCapacity) {
    return "the error list holds " + std::to_string(s.error_list.entries().size());
  }
  if (!paces_of_a_skill(s)) {
    return "paces " + std::to_string(s.letter_pace) + " and " + std::to_string(s.word_pace);
  }
  if (!whole_in(s.last_pick, 0, 70)) return "last pick " + std::to_string(s.last_pick);
  return {};
}

namespace {

// One number in nanoseconds, so two writes within the same second still differ: 2 s and 5 ns give
// 2,000,000,005.
long mtime_ns_of(const struct stat& status) {
  return status.st_mtim.tv_sec * 1'000'000'000L + status.st_mtim.tv_nsec;
}

}  // namespace

std::string TableWatch::check() {
  struct stat folder {};
  // A folder's time changes when a name is added, removed or renamed, so the listing is needed
  // only then. If this stat fails, the one on the file below reports the loss.
  if (::stat(file_.parent_path().c_str(), &folder) == 0 &&
      mtime_ns_of(folder) != folder_mtime_ns_) {
    folder_mtime_ns_ = mtime_ns_of(folder);
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path())) {
      if (entry.path().filename() != file_.filename()) {
        return entry.path().filename().string() + " stands beside the table";
      }
    }
  }
  struct stat status {};
  if (::stat(file_.c_str(), &status) != 0) return "the table file is gone";
  const long mtime_ns = mtime_ns_of(status);
  // A file renamed into place shows by its inode, one written in place by its time or size. The
  // starting size of -1 matches no file, so the first call reads the table and brings the count
  // from -1 to 0.
  if (status.st_ino == inode_ && mtime_ns == mtime_ns_ && status.st_size == size_) return {};
  inode_ = status.st_ino;
  mtime_ns_ = mtime_ns;
  size_ = status.st_size;
  ++rewrites_;
  try {
    // Only the reader's complaint matters here, so the records are dropped. An exception of
    // another type passes on to the caller.
    read_score_file(file_);
  } catch (const FatalError& error) {
    return error.what();
  }
  return {};
}

}  // namespace kc::soak
