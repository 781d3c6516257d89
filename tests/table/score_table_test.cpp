/*
 * Finds the place of a result in the ten-place table and checks what the table holds afterwards.
 * The parameterised cases ask placement_position for the place alone; the plain tests call
 * place_result, which returns the same kind of number and changes the table it is given. Level
 * outranks score, and a result equal to an entry goes below it.
 */
#include "table/score_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "table/score_dir.h"

namespace kc::test {
namespace {

struct PlacementCase {
  const char* what;
  std::vector<ScoreEntry> top;  // the rest of the table is empty records (level 0)
  float level;
  float score;
  // From 1 to 10, or 0 when all ten entries are equal or better.
  int position;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.what;
}

// Ten equal records fill the table, so no empty record is left to give way to a result.
std::vector<ScoreEntry> ten_of(float level, float score) {
  return std::vector<ScoreEntry>(10, ScoreEntry{"X", level, score, 0});
}

// Sorted by level, then score, both falling. C and D tie at level 5 with 40, so another 40 goes to
// 5, after both; 39 also gets 5, ahead of E's 38, and 41 gets 3, below the two of level 6.
const std::vector<ScoreEntry> kCrowdedFive = {
    {"A", 6, 10, 1}, {"B", 6, 6, 2},  {"C", 5, 40, 3}, {"D", 5, 40, 4}, {"E", 5, 38, 5},
    {"F", 5, 20, 6}, {"G", 4, 90, 7}, {"H", 3, 80, 8}, {"I", 2, 70, 9}, {"J", 1, 60, 10}};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FindsThePosition) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(placement_position(table_of(c.top), c.level, c.score), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    testing::Values(PlacementCase{"HigherLevelBeatsAnyScore",
                                  {{"A", 2, 900, 0}, {"B", 2, 500, 0}, {"C", 1, 999, 0}},
                                  3,
                                  50,
                                  1},
                    PlacementCase{"EqualResultsGoBelow", kCrowdedFive, 5, 40, 5},
                    PlacementCase{"ScoreBetweenEqualLevels", kCrowdedFive, 5, 39, 5},
                    PlacementCase{"AboveTheEqualOnes", kCrowdedFive, 5, 41, 3},
                    PlacementCase{"LowestSlotOnly", kCrowdedFive, 1, 61, 10},
                    PlacementCase{"EqualToAllTen", ten_of(5, 40), 5, 40, 0},
                    PlacementCase{"BelowAllTen", ten_of(5, 100), 4, 999, 0},
                    PlacementCase{"FreshTableTakesAnyLevel", {}, 1, 0, 1},
                    PlacementCase{"FreshTableAfterOneResult", {{"A", 1, 0, 0}}, 1, 0, 2}),
    [](const testing::TestParamInfo<PlacementCase>& param_info) {
      return std::string(param_info.param.what);
    });

TEST(Placement, ShiftsTheEntriesBelowAndDropsTheTenth) {
  ScoreTable table = table_of(kCrowdedFive);
  const ScoreEntry result{"New", 5, 40, 33};
  ASSERT_EQ(place_result(table, result), 5);
  EXPECT_EQ(table[4], result);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(table[p - 1], kCrowdedFive[p - 1]) << "position " << p;
  for (int p = 6; p <= 10; ++p) {
    EXPECT_EQ(table[p - 1], kCrowdedFive[p - 2]) << "position " << p;
  }
}

TEST(Placement, LeavesTheTableAloneWhenNotPlaced) {
  ScoreTable table = table_of(ten_of(5, 100));
  const ScoreTable before = table;
  EXPECT_EQ(place_result(table, {"Low", 5, 99, 1}), 0);
  EXPECT_EQ(table, before);
}

TEST(Placement, FirstAndLastPositions) {
  ScoreTable table = table_of(kCrowdedFive);
  ASSERT_EQ(place_result(table, {"Top", 16, 0, 1}), 1);
  EXPECT_EQ(table[0].name, "Top");
  EXPECT_EQ(table[1], kCrowdedFive[0]);
  EXPECT_EQ(table[9], kCrowdedFive[8]);

  table = table_of(kCrowdedFive);
  // Level 1 with 61 beats only J's 60: nothing shifts and J is overwritten.
  ASSERT_EQ(place_result(table, {"Last", 1, 61, 1}), 10);
  EXPECT_EQ(table[9].name, "Last");
  EXPECT_EQ(table[8], kCrowdedFive[8]);
}

}  // namespace
}  // namespace kc::test
