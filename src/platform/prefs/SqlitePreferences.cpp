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
#include <fstream>
#include <optional>
#include <random>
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
    "PRAGMA user_version = 1;";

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
// the database file. True when it made the file. (O_EXCL never follows a link.)
bool createPrivateFile(const fs::path& file) {
  createPrivateFolders(file.parent_path().empty() ? fs::path(".") : file.parent_path(), nullptr);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;  // Exists already, or opening the database reports why not.
  ::fchmod(fd, kFileMode);
  ::close(fd);
  return true;
}

// Empty when `p` is missing or a regular file; else what it is.
std::string notRegular(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a regular file";
}

// A nonzero identity for a new store.
std::int32_t newIdentity() {
  std::random_device random;
  std::int32_t id = 0;
  while (id == 0) id = static_cast<std::int32_t>(random());
  return id;
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// The -wal file's running checksum: pairs of 32-bit words in the byte order
// its magic number names.
struct WalChecksum {
  bool bigEndianWords = false;
  std::uint32_t s0 = 0, s1 = 0;
  void add(const unsigned char* data, size_t size) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
      s0 += word(data + i) + s1;
      s1 += word(data + i + 4) + s0;
    }
  }
  std::uint32_t word(const unsigned char* p) const {
    return bigEndianWords ? bigEndian32(p)
                          : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                (std::uint32_t{p[1]} << 8) | std::uint32_t{p[0]};
  }
};

std::string readBytes(std::ifstream& in, size_t size) {
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

const unsigned char* bytesOf(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// A file name as an SQLite URI path ("?", "#" and "%" escaped).
std::string uriPath(const fs::path& file) {
  std::string out = "file:";
  for (char c : fs::absolute(file).string()) {
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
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
  if (const std::string what = notRegular(file_); !what.empty()) {
    log_.error("Preferences database " + inQuotes(file_) + " is not used (" + what +
               "); starting from defaults and keeping values in memory");
    return;
  }
  const bool created = createPrivateFile(file_);
  struct stat st {};
  if (!created && ::stat(file_.c_str(), &st) == 0 && st.st_size == 0) {
    log_.error("Preferences database " + inQuotes(file_) +
               " is empty (0 bytes); starting it afresh from defaults");
  }
  moveForeignWalAside();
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
    // A lock held by another connection says nothing about the file: it is
    // not read around the lock.
    if (result.reason != sqlite3_errstr(SQLITE_BUSY) && readOnlyFallback(result.reason)) return;
    log_.error("Preferences database " + inQuotes(file_) + " could not be opened (" +
               result.reason + "); starting from defaults and keeping values in memory");
    return;
  }
  // From here on a write never holds up a frame for long.
  sqlite3_busy_timeout(db_, static_cast<int>(options_.writeWait.count()));
}

SqlitePreferences::~SqlitePreferences() {
  if (upsert_ && !pending_.empty()) {
    // One last try, waiting as long as opening may (a failure is not logged twice).
    sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
    writePending();
  }
  // The WAL is ours: closing may now fold it into the file (and remove it).
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  close();
}

namespace {

bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.kind != b.kind) return false;
  return a.kind == PrefKind::kFloat
             ? std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue)
             : a.intValue == b.intValue;
}

}  // namespace

void SqlitePreferences::set(std::string_view key, PrefValue value) {
  // The cache decides: a key that already holds this value needs no write.
  if (const PrefValue* old = values_.find(key); old && sameValue(*old, value)) return;
  values_.set(key, value);
  if (!upsert_) return;
  pending_.emplace(key);
  if (groupDepth_ == 0) writePending();
}

void SqlitePreferences::commitGroup() {
  if (groupDepth_ == 0) return;
  if (--groupDepth_ == 0 && upsert_) writePending();
}

// A -wal file that another database left beside ours is moved aside before
// any connection opens: SQLite would replay it into the player's file.
void SqlitePreferences::moveForeignWalAside() {
  const std::string why = foreignWalReason(file_);
  if (why.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const fs::path aside = asideFileName(file_, ".foreign-", local);
  std::string failed;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = withSuffix(file_, suffix);
    if (::rename(from.c_str(), withSuffix(aside, suffix).c_str()) == 0 || errno == ENOENT) continue;
    if (::unlink(from.c_str()) == 0 || errno == ENOENT) continue;
    failed = std::error_code(errno, std::generic_category()).message() + " for " + inQuotes(from);
  }
  if (!failed.empty()) {
    log_.error("Preferences database " + inQuotes(file_) + " has a -wal file of another database (" +
               why + ") that could not be moved aside (" + failed + ")");
    return;
  }
  log_.error("Preferences database " + inQuotes(file_) + " had a -wal file of another database beside it (" +
             why + "); moved it to " + inQuotes(withSuffix(aside, "-wal")) +
             " and kept the database's own values");
}

// A database that opens for reading only (a read-only folder, a full disk, a
// file we may not write) still gives the player their values; sets are then
// kept in memory. Last of all the file is read as it is, without its -wal.
bool SqlitePreferences::readOnlyFallback(const std::string& whyNotWritable) {
  for (const bool immutable : {false, true}) {
    const std::string name = immutable ? uriPath(file_) + "?immutable=1" : file_.string();
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW |
                      (immutable ? SQLITE_OPEN_URI : 0);
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      close();
      continue;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
    bool fresh = false;
    OpenResult result = openDatabase(&fresh);
    if (result.outcome == OpenResult::kOpen && !fresh) result = loadValues();
    close();
    if (result.outcome == OpenResult::kOpen && !fresh) {
      log_.error("Preferences database " + inQuotes(file_) + " could only be read (" +
                 whyNotWritable + "); keeping its values, and changes in memory");
      return true;
    }
    values_ = MemoryPreferences();
  }
  return false;
}

SqlitePreferences::OpenResult SqlitePreferences::open() {
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  const int openRc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (openRc != SQLITE_OK) {
    return OpenResult::failed(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(openRc));
  }
  // Closing before every check has passed must never fold the -wal into the
  // file: it may be moved aside yet (the destructor turns this off).
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
  bool fresh = false;
  OpenResult result = openDatabase(&fresh);
  if (result.outcome != OpenResult::kOpen) return result;
  if (!fresh) {
    result = loadValues();
    if (result.outcome != OpenResult::kOpen) return result;
    Statement id(db_, "PRAGMA application_id");
    if (id.step() == SQLITE_ROW) identity_ = sqlite3_column_int(id.get(), 0);
    if (identity_ == 0) {
      // A store from before identities: it gets one now (if it can be written).
      const std::int32_t chosen = newIdentity();
      const std::string sql = "PRAGMA application_id = " + std::to_string(chosen);
      if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        identity_ = chosen;
    }
  } else {
    identity_ = newIdentity();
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

// Checks on the open connection that the file is one of our databases, or an
// empty one (`fresh`).
SqlitePreferences::OpenResult SqlitePreferences::openDatabase(bool* fresh) {
  sqlite3_extended_result_codes(db_, 1);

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
  const std::string sql = std::string(kCreateSchema) + "PRAGMA application_id = " +
                          std::to_string(identity_) + "; COMMIT;";
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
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

// Files that existed before with a wider mode are narrowed too; links and
// anything but regular files are left alone.
void SqlitePreferences::restrictFileModes() const {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const int fd = ::open(withSuffix(file_, suffix).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, kFileMode);
    ::close(fd);
  }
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

bool SqlitePreferences::bindAndStep(std::string_view key, const PrefValue& value) {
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
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE;
}

// Every pending value in one transaction, which also rewrites the first page
// with the store's identity (see foreignWalReason).
void SqlitePreferences::writePending() {
  if (pending_.empty()) return;
  const auto failed = [this] {
    const std::string reason = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    noteWriteFailed(reason);
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  for (const std::string& key : pending_) {
    const PrefValue* value = values_.find(key);
    if (value && !bindAndStep(key, *value)) return failed();
  }
  const std::string stamp = "PRAGMA application_id = " + std::to_string(identity_);
  if (identity_ != 0 && sqlite3_exec(db_, stamp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return failed();
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  pending_.clear();
  noteWriteWorked();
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
  sqlite3_busy_timeout(db_, static_cast<int>(options_.writeWait.count()));
  log_.info("Preferences are being saved to " + inQuotes(file_) + " again");
}

fs::path damagedFileName(const fs::path& file, const std::tm& localTime) {
  return asideFileName(file, ".damaged-", localTime);
}

std::string foreignWalReason(const fs::path& file) {
  const fs::path walFile = withSuffix(file, "-wal");
  for (const char* suffix : {"-wal", "-shm"})
    if (const std::string what = notRegular(withSuffix(file, suffix)); !what.empty())
      return std::string("its ") + suffix + " file: " + what;
  std::ifstream db(file, std::ios::binary);
  const std::string header = readBytes(db, 100);
  if (header.size() < 100 || header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
    return {};  // not a database yet: the checks on opening deal with it
  const std::uint32_t identity = bigEndian32(bytesOf(header) + 68);
  if (identity == 0) return {};  // a store from before identities: nothing to tell by
  std::uint32_t pageSize = (std::uint32_t{bytesOf(header)[16]} << 8) | bytesOf(header)[17];
  if (pageSize == 1) pageSize = 65536;

  std::ifstream wal(walFile, std::ios::binary);
  if (!wal) return {};
  const std::string walHeader = readBytes(wal, 32);
  if (walHeader.size() < 32) return {};  // SQLite takes it for an empty one
  const unsigned char* h = bytesOf(walHeader);
  const std::uint32_t magic = bigEndian32(h);
  if (magic != 0x377f0682 && magic != 0x377f0683) return {};  // ignored by SQLite too
  WalChecksum sum;
  sum.bigEndianWords = (magic & 1) != 0;
  sum.add(h, 24);
  if (sum.s0 != bigEndian32(h + 24) || sum.s1 != bigEndian32(h + 28)) return {};
  const std::uint32_t walPageSize = bigEndian32(h + 8);
  if (walPageSize != pageSize)
    return "its pages are " + std::to_string(walPageSize) + " bytes, the database's " +
           std::to_string(pageSize);
  // The frames SQLite would replay: those with the header's salts and an
  // unbroken checksum, up to the last commit. Each of our commits carries
  // the first page with our identity.
  bool firstPageInCommit = false;
  for (;;) {
    const std::string frameHeader = readBytes(wal, 24);
    const std::string page = readBytes(wal, pageSize);
    if (frameHeader.size() < 24 || page.size() < pageSize) break;
    const unsigned char* f = bytesOf(frameHeader);
    if (bigEndian32(f + 8) != bigEndian32(h + 16) || bigEndian32(f + 12) != bigEndian32(h + 20)) break;
    sum.add(f, 8);
    sum.add(bytesOf(page), pageSize);
    if (sum.s0 != bigEndian32(f + 16) || sum.s1 != bigEndian32(f + 20)) break;
    if (bigEndian32(f) == 1) {
      const std::uint32_t written = bigEndian32(bytesOf(page) + 68);
      if (written != identity)
        return "it was written by a database of identity " + std::to_string(written) +
               ", this one's is " + std::to_string(identity);
      firstPageInCommit = true;
    }
    if (bigEndian32(f + 4) != 0) {  // the last frame of a commit
      if (!firstPageInCommit) return "it holds a commit this store did not write";
      firstPageInCommit = false;
    }
  }
  return {};
}

fs::path asideFileName(const fs::path& file, std::string_view tag, const std::tm& localTime) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  const fs::path base = withSuffix(file, std::string(tag) + stamp);
  fs::path candidate = base;
  for (int n = 2; existsOrLink(candidate) || existsOrLink(withSuffix(candidate, "-wal")) ||
                  existsOrLink(withSuffix(candidate, "-shm"));
       ++n) {
    candidate = withSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

}  // namespace rr
