#include "platform/prefs/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"

namespace rr {
namespace fs = std::filesystem;

// Schema version 1, in PRAGMA user_version:
//   prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)
// kind 0 holds an INTEGER in int range; kind 1 holds a float as REAL (a float
// converts to double and back exactly), or, for a NaN, which SQLite cannot
// store as REAL, the float's 32 bits as an INTEGER. `value` has no declared
// type, so SQLite stores each value as given (a REAL column would turn
// whole-number reals such as -0.0 into integers). Keys compare bytewise.
namespace {

constexpr int kSchemaVersion = 1;
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr mode_t kFileMode = 0600;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
    "value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string inQuotes(const fs::path& p) {
  return "\"" + p.string() + "\"";
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// A statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_ROW, SQLITE_DONE, or the error of preparing or stepping.
  int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  std::string text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// The value of a row, or nullopt when the row holds something this store never writes.
std::optional<PrefValue> decodeValue(sqlite3_stmt* row) {
  const int kind = sqlite3_column_int(row, 1);
  const int type = sqlite3_column_type(row, 2);
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  if (kind == kStoredInt && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return PrefValue::ofInt(static_cast<int>(v));
  }
  if (kind == kStoredFloat && type == SQLITE_FLOAT) {
    return PrefValue::ofFloat(static_cast<float>(sqlite3_column_double(row, 2)));
  }
  if (kind == kStoredFloat && type == SQLITE_INTEGER) {
    const sqlite3_int64 bits = sqlite3_column_int64(row, 2);
    if (bits < 0 || bits > UINT32_MAX) return std::nullopt;
    return PrefValue::ofFloat(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  return std::nullopt;
}

// Creates a missing database file empty with mode 0600, so that the umask
// does not decide its mode; SQLite gives the -wal and -shm files the mode of
// the database file.
void createPrivateFile(const fs::path& file) {
  createPrivateFolders(file.parent_path().empty() ? fs::path(".") : file.parent_path(), nullptr);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return;  // Exists already, or opening the database reports why not.
  ::fchmod(fd, kFileMode);
  ::close(fd);
}

bool existsOrLink(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

}  // namespace

struct SqlitePreferences::OpenResult {
  enum Outcome { kOpen, kDamaged, kFailed };
  Outcome outcome = kOpen;
  std::string reason;

  static OpenResult ok() { return {}; }
  static OpenResult damaged(std::string why) { return {kDamaged, std::move(why)}; }
  static OpenResult failed(std::string why) { return {kFailed, std::move(why)}; }
};

SqlitePreferences::SqlitePreferences(fs::path file, Log& log)
    : SqlitePreferences(std::move(file), log, SqlitePreferencesOptions{}) {}

SqlitePreferences::SqlitePreferences(fs::path file, Log& log, SqlitePreferencesOptions options)
    : file_(std::move(file)), log_(log), options_(options) {
  OpenResult result = open();
  if (result.outcome == OpenResult::kDamaged) {
    // Closing the last connection would delete the -wal, which belongs with the damaged file.
    int keepWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
    close();
    values_ = MemoryPreferences();
    fs::path aside;
    std::string whyNot;
    if (!moveAside(&aside, &whyNot)) {
      log_.error("Preferences database " + inQuotes(file_) + " could not be read (" +
                 result.reason + ") nor moved aside (" + whyNot +
                 "); starting from defaults and keeping values in memory");
      return;
    }
    log_.error("Preferences database " + inQuotes(file_) + " could not be read (" + result.reason +
               "); moved it to " + inQuotes(aside) + " and started from defaults");
    result = open();
  }
  if (result.outcome != OpenResult::kOpen) {
    close();
    values_ = MemoryPreferences();
    log_.error("Preferences database " + inQuotes(file_) + " could not be opened (" +
               result.reason + "); starting from defaults and keeping values in memory");
  }
}

SqlitePreferences::~SqlitePreferences() {
  if (upsert_ && !pending_.empty()) {
    sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
    writePending();
  }
  close();
}

void SqlitePreferences::set(std::string_view key, PrefValue value) {
  values_.set(key, value);
  if (!upsert_) return;
  if (pending_.empty()) {
    if (!write(key, value)) pending_.emplace(key);
    return;
  }
  pending_.emplace(key);
  writePending();
}

SqlitePreferences::OpenResult SqlitePreferences::open() {
  bool fresh = false;
  OpenResult result = openDatabase(&fresh);
  if (result.outcome != OpenResult::kOpen) return result;
  if (!fresh) {
    result = loadValues();
    if (result.outcome != OpenResult::kOpen) return result;
  }
  // Both settings are per connection and reset on every open. A database
  // that cannot switch to WAL still works (its writes report their own failures).
  if (const int rc = Statement(db_, "PRAGMA journal_mode = WAL").step(); isDamage(rc)) {
    return OpenResult::damaged(sqlite3_errmsg(db_));
  }
  sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (fresh) {
    result = createSchema();
    if (result.outcome != OpenResult::kOpen) return result;
  }
  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) !=
      SQLITE_OK) {
    return OpenResult::failed(sqlite3_errmsg(db_));
  }
  restrictFileModes();
  return OpenResult::ok();
}

// Opens the connection and checks that the file is one of our databases,
// or an empty one (`fresh`).
SqlitePreferences::OpenResult SqlitePreferences::openDatabase(bool* fresh) {
  createPrivateFile(file_);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int openRc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (openRc != SQLITE_OK) {
    return OpenResult::failed(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(openRc));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));

  const auto fault = [this](int rc) {
    std::string why = sqlite3_errmsg(db_);
    return isDamage(rc) ? OpenResult::damaged(why) : OpenResult::failed(why);
  };
  Statement check(db_, "PRAGMA quick_check(1)");
  int rc = check.step();
  if (rc != SQLITE_ROW) return fault(rc);
  if (const std::string verdict = check.text(0); verdict != "ok") {
    return OpenResult::damaged("quick check: " + verdict);
  }

  Statement version(db_, "PRAGMA user_version");
  if ((rc = version.step()) != SQLITE_ROW) return fault(rc);
  const int schemaVersion = sqlite3_column_int(version.get(), 0);
  Statement objects(db_, "SELECT count(*) FROM sqlite_master");
  if ((rc = objects.step()) != SQLITE_ROW) return fault(rc);
  const int objectCount = sqlite3_column_int(objects.get(), 0);

  *fresh = schemaVersion == 0 && objectCount == 0;
  if (*fresh) return OpenResult::ok();
  if (schemaVersion == 0) return OpenResult::damaged("it holds tables of another program");
  if (schemaVersion != kSchemaVersion) {
    return OpenResult::damaged("unknown schema version " + std::to_string(schemaVersion));
  }
  Statement columns(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
  std::string seen;
  while ((rc = columns.step()) == SQLITE_ROW) {
    seen += columns.text(0) + (sqlite3_column_int(columns.get(), 1) ? "*" : "") + " ";
  }
  if (rc != SQLITE_DONE) return fault(rc);
  if (seen != "key* kind value ") {
    return OpenResult::damaged("the prefs table is missing or has other columns");
  }
  return OpenResult::ok();
}

SqlitePreferences::OpenResult SqlitePreferences::loadValues() {
  Statement rows(db_, "SELECT key, kind, value FROM prefs");
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    const std::string key = rows.text(0);
    const std::optional<PrefValue> value = decodeValue(rows.get());
    if (!value)
      return OpenResult::damaged("the value of " + inQuotes(key) + " is not one it stores");
    values_.set(key, *value);
  }
  if (rc == SQLITE_DONE) return OpenResult::ok();
  std::string why = sqlite3_errmsg(db_);
  return isDamage(rc) ? OpenResult::damaged(why) : OpenResult::failed(why);
}

SqlitePreferences::OpenResult SqlitePreferences::createSchema() {
  if (sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK) {
    return OpenResult::ok();
  }
  std::string why = sqlite3_errmsg(db_);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return OpenResult::failed(why);
}

void SqlitePreferences::close() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

// Files that existed before with a wider mode are narrowed too.
void SqlitePreferences::restrictFileModes() const {
  for (const char* suffix : {"", "-wal", "-shm"})
    ::chmod(withSuffix(file_, suffix).c_str(), kFileMode);
}

// Renames the database and its -wal and -shm files to damagedFileName(). A
// -wal that stayed behind would be replayed into the fresh database, so one
// that cannot be renamed is removed.
bool SqlitePreferences::moveAside(fs::path* aside, std::string* whyNot) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *aside = damagedFileName(file_, local);
  if (::rename(file_.c_str(), aside->c_str()) != 0) {
    *whyNot = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = withSuffix(file_, suffix);
    if (::rename(from.c_str(), withSuffix(*aside, suffix).c_str()) == 0 || errno == ENOENT) {
      continue;
    }
    if (::unlink(from.c_str()) != 0 && errno != ENOENT) {
      *whyNot =
          std::error_code(errno, std::generic_category()).message() + " for " + inQuotes(from);
      return false;
    }
  }
  return true;
}

bool SqlitePreferences::write(std::string_view key, const PrefValue& value) {
  sqlite3_stmt* s = upsert_;
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text(s, 1, key.data() ? key.data() : "", static_cast<int>(key.size()),
                    SQLITE_STATIC);
  if (value.kind == PrefKind::kFloat) {
    sqlite3_bind_int(s, 2, kStoredFloat);
    if (std::isnan(value.floatValue)) {
      sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(value.floatValue));
    } else {
      sqlite3_bind_double(s, 3, static_cast<double>(value.floatValue));
    }
  } else {
    sqlite3_bind_int(s, 2, kStoredInt);
    sqlite3_bind_int(s, 3, value.intValue);
  }
  const int rc = sqlite3_step(s);
  const std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) {
    noteWriteFailed(reason);
    return false;
  }
  noteWriteWorked();
  return true;
}

void SqlitePreferences::writePending() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    const PrefValue* value = values_.find(*it);
    if (value && !write(*it, *value)) return;
    it = pending_.erase(it);
  }
}

// While writes fail they are tried without waiting for locks, so a database
// held by another process does not stall every set by the busy timeout.
void SqlitePreferences::noteWriteFailed(const std::string& reason) {
  if (writesFailing_) return;
  writesFailing_ = true;
  sqlite3_busy_timeout(db_, 0);
  log_.error("Preferences could not be saved to " + inQuotes(file_) + " (" + reason +
             "); keeping values in memory");
}

void SqlitePreferences::noteWriteWorked() {
  if (!writesFailing_) return;
  writesFailing_ = false;
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
  log_.info("Preferences are being saved to " + inQuotes(file_) + " again");
}

fs::path damagedFileName(const fs::path& file, const std::tm& localTime) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  const fs::path base = withSuffix(file, std::string(".damaged-") + stamp);
  fs::path candidate = base;
  for (int n = 2; existsOrLink(candidate) || existsOrLink(withSuffix(candidate, "-wal")) ||
                  existsOrLink(withSuffix(candidate, "-shm"));
       ++n) {
    candidate = withSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

}  // namespace rr
