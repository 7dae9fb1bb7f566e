// The preferences store's two costs: a set is a committed write to the
// database; a get is served from memory (the game reads keys every frame).

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// A set while another process holds the store's write lock (a second copy of
// the game, a backup tool): the value stays in memory and the frame goes on.
// "worst_ms" is the longest single set, the first (failing) one included.
void BM_SqlitePreferencesSetWhileAnotherProcessHoldsTheStore(benchmark::State& state) {
  rr::test::TempDir dir("rr-bench");
  const auto file = dir / "prefs.sqlite";
  rr::Log log;
  rr::SqlitePreferences prefs(file, log);
  prefs.setInt("TotalCoins", 0);
  int ready[2], done[2];
  if (pipe(ready) != 0 || pipe(done) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  const pid_t holder = fork();
  if (holder == 0) {
    close(done[1]);
    close(ready[0]);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char answer = held ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char end = 0;
    (void)!read(done[0], &end, 1);  // until the benchmark closes its end
    _exit(0);
  }
  char answer = 0;
  if (read(ready[0], &answer, 1) != 1 || answer != 'y') {
    state.SkipWithError("the other process could not take the lock");
  } else {
    int value = 0;
    double worst = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      prefs.setInt("TotalCoins", ++value);
      worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    state.counters["worst_ms"] = worst;
  }
  close(done[1]);
  close(done[0]);
  close(ready[0]);
  close(ready[1]);
  int status = 0;
  waitpid(holder, &status, 0);
}
BENCHMARK(BM_SqlitePreferencesSetWhileAnotherProcessHoldsTheStore);

}  // namespace
