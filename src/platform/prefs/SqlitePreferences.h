#pragma once
// The preferences store the game runs on: every value lives in one SQLite
// table and in a map that serves all reads (the game reads keys every frame).
//
// Each set is its own committed transaction before it returns, in WAL mode
// with synchronous=NORMAL: a set that returned survives the process being
// killed at any moment (a power cut may still lose the last few).
//
// The store never stops the game. A database that cannot be read (not a
// database, damaged, or of a schema this store does not know) is moved aside
// and the store starts from defaults; a write that fails keeps the value in
// memory and is tried again with the next set; a database that cannot be
// opened at all leaves the store running purely in memory. Each of these
// logs one line (texts in SqlitePreferences.cpp, next to where they are written).
//
// One thread uses a store at a time.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rr {

class Log;

struct SqlitePreferencesOptions {
  // How long a write waits for another connection's lock before it counts as failed.
  std::chrono::milliseconds busyTimeout{2000};
};

class SqlitePreferences final : public Preferences {
 public:
  // Opens or creates the database `file` (mode 0600, missing folders 0700)
  // and loads every value. `log` must outlive the store.
  SqlitePreferences(std::filesystem::path file, Log& log);
  SqlitePreferences(std::filesystem::path file, Log& log, SqlitePreferencesOptions options);
  // Tries once more to write values whose writes failed, then closes the database.
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int getInt(std::string_view key) const override { return values_.getInt(key); }
  float getFloat(std::string_view key) const override { return values_.getFloat(key); }
  PrefKind kindOf(std::string_view key) const override { return values_.kindOf(key); }
  void setInt(std::string_view key, int value) override { set(key, PrefValue::ofInt(value)); }
  void setFloat(std::string_view key, float value) override { set(key, PrefValue::ofFloat(value)); }

  const std::filesystem::path& file() const { return file_; }
  // False when no database could be opened and values live only in memory.
  bool persistent() const { return upsert_ != nullptr; }

 private:
  struct OpenResult;

  void set(std::string_view key, PrefValue value);
  OpenResult open();
  OpenResult openDatabase(bool* fresh);
  OpenResult loadValues();
  OpenResult createSchema();
  void close();
  void restrictFileModes() const;
  bool moveAside(std::filesystem::path* aside, std::string* whyNot) const;
  bool write(std::string_view key, const PrefValue& value);
  void writePending();
  void noteWriteFailed(const std::string& reason);
  void noteWriteWorked();

  std::filesystem::path file_;
  Log& log_;
  SqlitePreferencesOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  MemoryPreferences values_;
  // Keys whose latest value is not in the database yet (their writes failed).
  std::unordered_set<std::string> pending_;
  bool writesFailing_ = false;
};

// The name a damaged database `file` is moved to:
// "<file>.damaged-YYYYMMDD-HHMMSS" from `localTime`, with "-2", "-3", ...
// appended when that name, or the name with "-wal" or "-shm" appended, is taken.
std::filesystem::path damagedFileName(const std::filesystem::path& file, const std::tm& localTime);

}  // namespace rr
