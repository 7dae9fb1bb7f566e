#pragma once
// The preferences store the game runs on: every value lives in one SQLite
// table and in a map that serves all reads (the game reads keys every frame).
//
// Each set is its own committed transaction before it returns (sets inside a
// PrefsGroup commit together when it ends), in WAL mode with
// synchronous=NORMAL: a set that returned survives the process being killed
// at any moment (a power cut may still lose the last few). A set of the value
// a key already holds writes nothing.
//
// The store never stops the game, and never stalls a frame: a write waits at
// most `writeWait` for another connection's lock. A database that cannot be
// read (not a database, damaged, or of a schema this store does not know) is
// moved aside and the store starts from defaults; a -wal file beside it that
// belongs to another database is moved aside before it can touch the
// player's file; a write that fails keeps the value in memory and is tried
// again with the next set (and at close); a database that can be read but
// not written keeps its values with sets in memory; a database that cannot
// be opened at all, or that is not a regular file (a link, a device), leaves
// the store running purely in memory. Each of these logs one line (texts in
// SqlitePreferences.cpp, next to where they are written); so does an empty
// database file, which is taken as a fresh store.
//
// Each commit also rewrites the database's first page with the store's own
// identity (its application_id), so that a -wal file can be told to be ours.
//
// One thread uses a store at a time.

#include <chrono>
#include <cstdint>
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
  // How long opening the database, and the last try at close, wait for
  // another connection's lock.
  std::chrono::milliseconds busyTimeout{2000};
  // How long a write while the game runs waits for that lock before it
  // counts as failed (and is tried again with the next one).
  std::chrono::milliseconds writeWait{4};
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
  void beginGroup() override { ++groupDepth_; }
  void commitGroup() override;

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
  bool readOnlyFallback(const std::string& whyNotWritable);
  void moveForeignWalAside();
  void close();
  void restrictFileModes() const;
  bool moveAside(std::filesystem::path* aside, std::string* whyNot) const;
  bool bindAndStep(std::string_view key, const PrefValue& value);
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
  int groupDepth_ = 0;
  // The database's application_id: the store's identity (0 when unknown).
  std::int32_t identity_ = 0;
};

// The name a damaged database `file` is moved to:
// "<file>.damaged-YYYYMMDD-HHMMSS" from `localTime`, with "-2", "-3", ...
// appended when that name, or the name with "-wal" or "-shm" appended, is taken.
std::filesystem::path damagedFileName(const std::filesystem::path& file, const std::tm& localTime);
// The same with another tag in place of ".damaged-" (".foreign-" for a -wal
// file of another database).
std::filesystem::path asideFileName(const std::filesystem::path& file, std::string_view tag,
                                    const std::tm& localTime);

// Why the -wal file beside `file` belongs to another database (empty when
// it is this one's, or when there is none): written by a store of another
// identity, by another program, or with another page size. Reads the files
// without SQLite, so nothing is replayed into `file`.
std::string foreignWalReason(const std::filesystem::path& file);

}  // namespace rr
