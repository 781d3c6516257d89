/*
 * Turns the figures of measured rounds into printed tables and a CSV file. The tables get their
 * medians and worst cases from spread(), called with a filter that picks the rows of one kind or
 * all of them, while the CSV holds the microsecond values of single rows, unsummarised. Nothing is
 * kept between calls. Each round's skill pointer is dereferenced, so it must still point to a live
 * object when the figures are printed.
 */
#include "row_timing/report.h"

namespace kc::bench {

void print_round(std::FILE* out, const RoundFigures& f) {
  // Passing kLetterWarmUpRows as the index asks for the first row after the warm-up, so the
  // heading shows the steady pace of a letter round; a word round ignores the index.
  const int budget = row_budget(f.type, *f.skill, kLetterWarmUpRows);
  std::fprintf(out, "\n%s round, %s: %d polls = %.1f ms a row%s\n",
               f.type == RoundType::kLetters ? "Letter" : "Word", f.skill->name, budget,
               static_cast<double>(budget * Console::kPollPeriodUs) / 1000.0,
               f.ended_by_clock ? "" : "   (ENDED BY A KEY: figures are off)");
  std::fprintf(out, "  %-10s %5s %11s %13s %12s %12s %6s %13s\n", "rows", "count", "target ms",
               "median row ms", "median dev", "worst dev", ">5 %", "worst handed");
  for (int k = 0; k < kRowKinds; ++k) {
    const auto kind = static_cast<RowKind>(k);
    const Spread s = spread(f.rows, [kind](const Row& r) { return r.kind == kind; });
    // A kind without rows gets no line: a word round, for one, has no warm-up rows.
    if (s.count == 0) continue;
    std::string target;
    for (const Row& r : f.rows) {
      if (r.kind != kind) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(r.target_us) / 1000.0);
      if (target.find(text) != std::string::npos) continue;
      if (!target.empty()) target.push_back('/');
      target.append(text);
    }
    std::fprintf(out, "  %-10s %5zu %11s %13.3f %10.3f %% %10.3f %% %6zu %11.3f %%\n",
                 kind_name(kind), s.count, target.c_str(), s.median_length_ms, s.median_percent,
                 s.worst_percent, s.over_five, s.worst_handed_percent);
  }
  const Spread all = spread(f.rows, [](const Row&) { return true; });
  // Empty strings fill the target and median length columns, so that the columns after them stay
  // in line with the rows above.
  std::fprintf(out, "  %-10s %5zu %11s %13s %10.3f %% %10.3f %% %6zu %11.3f %%\n", "all", all.count,
               "", "", all.median_percent, all.worst_percent, all.over_five,
               all.worst_handed_percent);
  // A round without rows divides by 1 rather than 0, which keeps the figures per row finite.
  const double rows = f.rows.empty() ? 1.0 : static_cast<double>(f.rows.size());
  // The processor time goes from ms to us before the division: 30 ms over 150 rows prints as 200.0
  // us a row. Drift keeps its sign, and plus means that the rows together took longer than their
  // targets.
  std::fprintf(out,
               "  round %.3f s, drift %+.3f ms over the round, CPU %.3f ms = %.4f %% of one core\n"
               "  %.1f us of CPU, %.2f wake-ups and %.2f terminal writes a row\n"
               "  a frame that moves the copy: drawing %.1f us, %.0f bytes (median; worst "
               "%.0f bytes)\n",
               f.length_s, static_cast<double>(f.drift_us) / 1000.0, f.cpu_ms, f.cpu_percent,
               f.cpu_ms * 1000.0 / rows, static_cast<double>(f.wakeups) / rows,
               static_cast<double>(f.writes) / rows, f.median_draw_us, f.median_draw_bytes,
               f.worst_draw_bytes);
}

void print_summary(std::FILE* out, const std::vector<RoundFigures>& rounds, double wait_s,
                   double wait_cpu_ms, bool wait_key_ok) {
  std::fprintf(
      out, "\nSummary (deviation of each row from its target; targets: median 1 %%, worst 5 %%)\n");
  std::fprintf(out, "  %-8s %-13s %5s %11s %10s %6s %12s %10s %10s %9s %9s\n", "round", "skill",
               "rows", "median dev", "worst dev", ">5 %", "worst handed", "worst 1st", "drift ms",
               "length s", "CPU %");
  for (const RoundFigures& f : rounds) {
    const Spread all = spread(f.rows, [](const Row&) { return true; });
    // With no first rows to keep, spread() returns zeros, and the "worst 1st" column shows 0.000
    // %.
    const Spread first = spread(f.rows, [](const Row& r) { return r.kind == RowKind::kFirst; });
    std::fprintf(
        out, "  %-8s %-13s %5zu %9.3f %% %8.3f %% %6zu %10.3f %% %8.3f %% %+10.3f %9.3f %9.4f\n",
        round_name(f.type), f.skill->name, all.count, all.median_percent, all.worst_percent,
        all.over_five, all.worst_handed_percent, first.worst_percent,
        static_cast<double>(f.drift_us) / 1000.0, f.length_s, f.cpu_percent);
  }
  // Dividing ms by 10 and then by seconds gives a percentage: 5 ms in 2 s is 5 / 10 / 2 = 0.25 %.
  // wait_s must be above zero.
  std::fprintf(out, "  wait for a key: %.2f s, CPU %.3f ms = %.5f %% of one core%s\n", wait_s,
               wait_cpu_ms, wait_cpu_ms / 10.0 / wait_s, wait_key_ok ? "" : "  (NO KEY CAME)");
}

void write_csv(const std::string& path, const std::vector<RoundFigures>& rounds) {
  // An existing file at this path is emptied first. If it cannot be opened, nothing is written and
  // the caller gets no sign of it.
  std::FILE* csv = std::fopen(path.c_str(), "w");
  if (csv == nullptr) return;
  std::fprintf(csv, "round,skill,index,row,kind,start_us,length_us,handed_length_us,target_us\n");
  for (const RoundFigures& f : rounds) {
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
      const Row& r = f.rows[i];
      // The index starts at 0 in each round, while "row" is the screen row where the copy stood.
      // The casts are needed because %lld takes a long long, and std::int64_t may be another type.
      std::fprintf(csv, "%s,%s,%zu,%d,%s,%lld,%lld,%lld,%lld\n", round_name(f.type), f.skill->name,
                   i, r.marker, kind_name(r.kind), static_cast<long long>(r.start_us),
                   static_cast<long long>(r.length_us), static_cast<long long>(r.handed_length_us),
                   static_cast<long long>(r.target_us));
    }
  }
  std::fclose(csv);
}

}  // namespace kc::bench
