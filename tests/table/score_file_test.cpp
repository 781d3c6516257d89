/*
 * Reads whole score files from disk and holds read_score_file to its promises: a missing or short
 * file ends in a FatalError with an exact message and leaves the disk as it was, and a complete
 * file gives its table.
 */
#include "table/score_file.h"

#include <gtest/gtest.h>

#include <string>

#include "table/fatal_error.h"
#include "table/score_dir.h"

namespace kc::test {
namespace {

TEST(ScoreFileReading, ReadsAFileAndStopsForAMissingOrShortOne) {
  ScoreDir dir;
  try {
    read_score_file(dir.table());
    // Reached only if the call returns; without it a read that raised nothing would skip the
    // handler and pass.
    ADD_FAILURE() << "a missing file was read";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "SCORE.DTA not found in " + dir.path().string() +
                                         "; it must hold the ten records of the top-ten table.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.table()));

  // Cut after the 39th item: the closing ",0\r\n\x1A" of the last record goes.
  std::string text = format_score_table(table_of({{"Ace", 5, 124, 30}, {"Bo", 5, 98, 22}}));
  text.resize(text.size() - 5);
  dir.write(text);
  const ScoreDir::Stamp before = dir.stamp();
  try {
    read_score_file(dir.table());
    ADD_FAILURE() << "a file of 39 items was read";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "SCORE.DTA in " + dir.path().string() +
                  " ends after 39 of the 40 items; it must hold the ten records of the "
                  "top-ten table.");
  }
  EXPECT_EQ(dir.read(), text);
  EXPECT_EQ(dir.stamp(), before);

  // The path just refused now reads: ten empty records equal a default ScoreTable.
  dir.write(empty_table_bytes());
  EXPECT_EQ(read_score_file(dir.table()), ScoreTable{});
}

TEST(ScoreFileReading, NamesTheAbsoluteDirectoryOfARelativePath) {
  ScoreDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string message;
  try {
    read_score_file("SCORE.DTA");
  } catch (const FatalError& e) {
    message = e.what();
  }
  // The current directory belongs to the whole process, so it is put back before the check and
  // before the scratch folder goes.
  std::filesystem::current_path(previous);
  // The current directory comes back with links resolved, hence canonical here.
  EXPECT_EQ(message, "SCORE.DTA not found in " + std::filesystem::canonical(dir.path()).string() +
                         "; it must hold the ten records of the top-ten table.");
}

}  // namespace
}  // namespace kc::test
