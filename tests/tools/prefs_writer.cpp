// prefs_writer DBPATH START
// Opens the preferences store at DBPATH and sets "k<i>" = i for i = START,
// START + 1, ... until it is killed, printing "<i>\n" on standard output after
// each set has returned. Log lines go to standard error.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prefs_writer DBPATH START\n");
    return 2;
  }
  rr::Log log;
  log.addSink(std::make_unique<rr::StreamLogSink>(stderr));
  rr::SqlitePreferences prefs(argv[1], log);
  for (int i = std::atoi(argv[2]);; ++i) {
    prefs.setInt("k" + std::to_string(i), i);
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
}
