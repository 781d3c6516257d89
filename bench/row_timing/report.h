#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "row_timing/round_figures.h"

namespace kc::bench {

// One round's rows by kind against their targets, and what the round cost.
void print_round(std::FILE* out, const RoundFigures& f);
// A line a round, and the processor time of the wait for a key.
void print_summary(std::FILE* out, const std::vector<RoundFigures>& rounds, double wait_s,
                   double wait_cpu_ms, bool wait_key_ok);
// Every row of every round, one line each.
void write_csv(const std::string& path, const std::vector<RoundFigures>& rounds);

}  // namespace kc::bench
