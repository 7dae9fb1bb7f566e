// The preferences store's two costs: a set is a committed write to the
// database; a get is served from memory (the game reads keys every frame).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "support/TempDir.h"

namespace {

void BM_SqlitePreferencesSetInt(benchmark::State& state) {
  rr::test::TempDir dir("rr-bench");
  rr::Log log;
  rr::SqlitePreferences prefs(dir / "prefs.sqlite", log);
  int value = 0;
  for (auto _ : state) prefs.setInt("TotalCoins", ++value);
  if (!log.history().empty()) state.SkipWithError(log.history().front().text.c_str());
}
BENCHMARK(BM_SqlitePreferencesSetInt);

// Reads rotate over a store about the size the game keeps (stages, bikes, riders, settings).
void BM_SqlitePreferencesGetInt(benchmark::State& state) {
  rr::test::TempDir dir("rr-bench");
  rr::Log log;
  rr::SqlitePreferences prefs(dir / "prefs.sqlite", log);
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) {
    keys.push_back("lockedStageCity" + std::to_string(i));
    prefs.setInt(keys.back(), i);
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.getInt(keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_SqlitePreferencesGetInt);

}  // namespace
