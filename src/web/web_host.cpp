/*
 * Carries the game's console calls across to the page's JavaScript through small EM_JS bridges.
 * Times are microseconds here and become milliseconds at that border. The screen goes out as one
 * block of cells when its version changes, and waiting keys stay with the page until they are
 * fetched in batches. Both waits suspend the WebAssembly in a loop that checks its condition again
 * after each resume, so an early wake does no harm.
 */
#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kc {
namespace {

// What the page offers the host; page.js installs these as Module.kcPage before main runs.
// Times are the page's performance.now() in milliseconds, the same clock as now_us().

EM_JS(double, kc_page_seconds_since_midnight, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         now.getMilliseconds() / 1000;
});

// The page gets a view of the WebAssembly memory, not a copy, and the cells are a local array of
// the caller: a page that needs them after this call must copy them.
EM_JS(void, kc_page_present,
      (const std::uint8_t* cells, int length, int width, int row, int column, int visible,
       int first_line, int last_line),
      {
        Module.kcPage.present(HEAPU8.subarray(cells, cells + length), width, row, column,
                              visible != 0, first_line, last_line);
      });

// Copies up to `capacity` waiting keys as (code, scan) pairs and returns how many.
EM_JS(int, kc_page_take_keys, (std::uint8_t * out, int capacity), {
  const keys = Module.kcPage.takeKeys(capacity);
  for (let i = 0; i < keys.length; ++i) {
    // Key i fills bytes 2i and 2i + 1, so `out` must have room for twice `capacity` bytes.
    HEAPU8[out + 2 * i] = keys[i][0];
    HEAPU8[out + 2 * i + 1] = keys[i][1];
  }
  return keys.length;
});

EM_JS(int, kc_page_has_keys, (), { return Module.kcPage.hasKeys() ? 1 : 0; });

// Suspends the game until the time (or, when `wake_on_key`, a key) comes; a negative time
// waits for a key alone.
EM_ASYNC_JS(void, kc_page_wait, (double until_ms, int wake_on_key),
            { await Module.kcPage.wait(until_ms, wake_on_key != 0); });

EM_JS(void, kc_page_sound, (int frequency_hz, double duration_ms, double start_ms),
      { Module.kcPage.sound(frequency_hz, duration_ms, start_ms); });

constexpr int kKeyBatch = 64;

double to_ms(std::int64_t us) {
  return static_cast<double>(us) / 1000.0;
}

}  // namespace

std::int64_t WebHost::now_us() {
  return static_cast<std::int64_t>(std::floor(emscripten_get_now() * 1000.0));
}

double WebHost::seconds_since_midnight() {
  return kc_page_seconds_since_midnight();
}

void WebHost::present(const ScreenModel& screen) {
  // Empty before the first call, so it equals no version and the first screen goes out.
  if (shown_version_ == screen.version()) return;
  shown_version_ = screen.version();
  std::array<std::uint8_t, ScreenModel::kRows * ScreenModel::kMaxColumns> cells{};
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    const auto& source = screen.row_cells(row);
    // Rows count from 1 and are kMaxColumns apart in the block even when the screen is narrower;
    // the width travels separately.
    std::copy(source.begin(), source.end(), cells.begin() + (row - 1) * ScreenModel::kMaxColumns);
  }
  const ScreenModel::Cursor& cursor = screen.cursor();
  kc_page_present(cells.data(), static_cast<int>(cells.size()), screen.width(), cursor.row,
                  cursor.column, cursor.visible ? 1 : 0, cursor.first_line, cursor.last_line);
}

void WebHost::take_page_keys(std::vector<PcKey>& keys) {
  for (;;) {
    std::array<std::uint8_t, 2 * kKeyBatch> pairs{};
    const int count = kc_page_take_keys(pairs.data(), kKeyBatch);
    for (int i = 0; i < count; ++i) keys.push_back(PcKey{pairs[2 * i], pairs[2 * i + 1]});
    // A batch that is not full means the page has run out: 70 waiting keys come as 64 and then 6,
    // while exactly 64 take a second, empty call.
    if (count < kKeyBatch) return;
  }
}

std::vector<PcKey> WebHost::take_keys() {
  std::vector<PcKey> keys;
  take_page_keys(keys);
  return keys;
}

bool WebHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  for (;;) {
    // Looked at before the deadline, so a key already waiting counts even when the time has
    // passed. It is not taken here.
    if (kc_page_has_keys() != 0) return true;
    if (deadline_us && now_us() >= *deadline_us) return false;
    kc_page_wait(deadline_us ? to_ms(*deadline_us) : -1.0, 1);
  }
}

void WebHost::sleep_until(std::int64_t deadline_us) {
  while (now_us() < deadline_us) kc_page_wait(to_ms(deadline_us), 0);
}

void WebHost::sound(const Tone& tone, std::int64_t start_us) {
  kc_page_sound(tone.frequency_hz, to_ms(tone.duration_us), to_ms(start_us));
}

}  // namespace kc
