// The score-file reader on any bytes: a table or a clear error, never a crash, and a table
// it accepts writes back and reads again as the same table.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "support/temp_directory.h"
#include "table/fatal_error.h"
#include "table/score_file.h"
#include "table/score_text.h"

namespace {

// One file in a folder of this process's own, removed at exit.
class ScratchTable {
 public:
  std::filesystem::path file() const { return folder_.path() / "SCORE.DTA"; }

 private:
  kc::test::TempDirectory folder_{"kc-fuzz"};
};

// The file holding the text reads as the text does: the same table when it is complete,
// else the stop report that names the file.
void check_file_reads_as_text(std::string_view text) {
  static const ScratchTable scratch;
  // Only so much of a file is read.
  const kc::ParsedScores parsed =
      kc::parse_score_text(text.substr(0, std::min(text.size(), kc::kMaxScoreFileBytes)));
  std::ofstream(scratch.file(), std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  try {
    const kc::ScoreTable table = kc::read_score_file(scratch.file());
    KC_FUZZ_CHECK(parsed.complete());
    KC_FUZZ_CHECK(table == parsed.table);
  } catch (const kc::FatalError& error) {
    KC_FUZZ_CHECK(!parsed.complete());
    KC_FUZZ_CHECK(std::string_view(error.what()).find("SCORE.DTA") != std::string_view::npos);
  }
}

void check_entries(const kc::ParsedScores& parsed, std::size_t text_size) {
  KC_FUZZ_CHECK(parsed.items >= 0 && parsed.items <= kc::kTableItems);
  for (int i = 0; i < kc::kTableSize; ++i) {
    const kc::ScoreEntry& entry = parsed.table[static_cast<std::size_t>(i)];
    // Nothing is made up: a name is a piece of the text, and the numbers are real numbers.
    KC_FUZZ_CHECK(entry.name.size() <= text_size);
    KC_FUZZ_CHECK(std::isfinite(entry.level));
    KC_FUZZ_CHECK(std::isfinite(entry.score));
    KC_FUZZ_CHECK(std::isfinite(entry.words_per_minute));
    // Entries the text did not reach stay empty.
    if (i * kc::kItemsPerEntry >= parsed.items) KC_FUZZ_CHECK(entry == kc::ScoreEntry{});
  }
}

// Names go back into the file byte for byte, but for the two bytes no quoted name can hold.
std::string name_as_written(const std::string& name) {
  std::string written = name;
  for (char& c : written) {
    if (c == '"') c = '\'';
    if (c == 26) c = ' ';
  }
  return written;
}

// The file keeps a number to seven significant digits: a whole number below ten million (all
// the game ever writes) comes back exactly, any other to within its seventh digit.
void check_number_kept(float written, float reread) {
  if (written == std::floor(written) && std::fabs(written) < 1e7f) {
    KC_FUZZ_CHECK(reread == written);
  } else {
    KC_FUZZ_CHECK(std::fabs(reread - written) <= 1e-6f * std::fabs(written));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kc::ParsedScores parsed = kc::parse_score_text(text);
  check_entries(parsed, size);
  check_file_reads_as_text(text);
  if (!parsed.complete()) return 0;

  // What the game writes back after reading this table reads as the same ten records: the
  // names as stored, the numbers as the file keeps them.
  const std::string written = kc::format_score_table(parsed.table);
  const kc::ParsedScores reread = kc::parse_score_text(written);
  KC_FUZZ_CHECK(reread.complete());
  for (std::size_t i = 0; i < parsed.table.size(); ++i) {
    const kc::ScoreEntry& before = parsed.table[i];
    const kc::ScoreEntry& after = reread.table[i];
    KC_FUZZ_CHECK(after.name == name_as_written(before.name));
    check_number_kept(before.level, after.level);
    check_number_kept(before.score, after.score);
    check_number_kept(before.words_per_minute, after.words_per_minute);
  }
  return 0;
}
