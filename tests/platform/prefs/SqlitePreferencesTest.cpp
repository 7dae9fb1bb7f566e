/*
 * Checks the preference stores: first the behaviour the memory and SQLite stores share, then what
 * the SQLite store does with its files. Most tests close and reopen a store on the same path,
 * because values read from a store still open may come from memory alone. Failures are provoked
 * with damaged files, a second connection holding a lock, or changed permissions, and are judged
 * by the values kept, the exact log lines and the files left in the folder. Where a store is
 * closed matters throughout, since closing it writes pending values and folds the -wal file into
 * the database.
 */
#include <gtest/gtest.h>

#include "support/UmaskGuard.h"
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "support/TempDir.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> linesAt(const Log& log, LogLevel level) {
  std::vector<std::string> lines;
  for (const LogLine& line : log.history())
    if (line.level == level) lines.push_back(line.text);
  return lines;
}

// Returns the raw bytes. A file that cannot be opened reads as an empty string, so a caller that
// needs the file to exist has to check for that itself.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // The mask drops the file type and keeps the permission bits with the set-id and sticky bits, so
  // the result compares directly with values such as 0600.
  return st.st_mode & 07777;
}

fs::path withSuffix(fs::path p, const std::string& suffix) {
  // Appends to the whole name instead of replacing the extension: prefs.sqlite becomes
  // prefs.sqlite-wal, as SQLite names its companion files.
  return p += suffix;
}

std::string regexEscape(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  // In the replacement, $& stands for the matched character, so prefs.sqlite becomes
  // prefs\.sqlite. Without this, dots and other special characters in a path would act as patterns
  // in the log line checks.
  return std::regex_replace(text, special, R"(\$&)");
}

// Runs SQL on the file through a connection of its own.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this function, not the test that called it.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

using test::UmaskGuard;

// ---- Behaviour every store shares, checked for the memory store and, across
// a reopen, for the database store.

class StoreContract : public ::testing::TestWithParam<bool> {
 protected:
  StoreContract() { open(); }

  bool persistentStore() const { return GetParam(); }
  Preferences& store() { return *store_; }
  fs::path dbPath() const { return dir_ / "prefs.sqlite"; }

  // A persistent store is closed and opened again; that must log nothing.
  void reopen() {
    if (!persistentStore()) return;
    // The old store has to be closed before the new one opens; what is read afterwards then comes
    // from the file and not from the old object's memory.
    store_.reset();
    open();
    EXPECT_TRUE(log_.history().empty()) << log_.history().front().text;
  }

 private:
  void open() {
    if (persistentStore()) {
      store_ = std::make_unique<SqlitePreferences>(dbPath(), log_);
    } else {
      store_ = std::make_unique<MemoryPreferences>();
    }
  }

  TempDir dir_;
  Log log_;
  // Declared last so that it is destroyed first: the store closes while its log and its folder
  // still exist.
  std::unique_ptr<Preferences> store_;
};

TEST_P(StoreContract, IntsRoundTripUnderAnyKey) {
  struct Case {
    std::string key;
    int value;
  };
  // The keys include the empty one, one with non-ASCII UTF-8 and one with quotes and SQL, which
  // must be stored as plain text. All are set before any is read, so a mix-up between keys would
  // show.
  const Case cases[] = {
      {"TotalCoins", 1234567},
      {"zero", 0},
      {"minusOne", -1},
      {"max", INT_MAX},
      {"min", INT_MIN},
      {"", 42},
      {"Stage 3 \xE2\x9C\x93", 7},
      {"it's \"quoted\"; DROP TABLE prefs", 9},
  };
  for (const Case& c : cases) store().setInt(c.key, c.value);
  reopen();
  for (const Case& c : cases) {
    EXPECT_EQ(store().getInt(c.key), c.value) << c.key;
    EXPECT_EQ(store().kindOf(c.key), PrefKind::kInt) << c.key;
  }
}

TEST_P(StoreContract, FloatsRoundTripBitForBit) {
  // Covers values that a detour through decimal text or a wider type could change. 16777217 has no
  // exact float and is already rounded to 16777216 here, so only the stored float counts.
  const float values[] = {
      0.1f,
      0.3f,
      -0.0f,
      1e-38f,  // below the smallest normal
      std::numeric_limits<float>::denorm_min(),
      FLT_MAX,
      3.4028235e38f,
      -FLT_MAX,
      16777217.0f,
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(std::uint32_t{0x7fc12345}),  // a NaN with a payload
      std::bit_cast<float>(std::uint32_t{0xffc00001}),  // a negative NaN
  };
  for (size_t i = 0; i < std::size(values); ++i)
    store().setFloat("f" + std::to_string(i), values[i]);
  reopen();
  for (size_t i = 0; i < std::size(values); ++i) {
    const std::string key = "f" + std::to_string(i);
    // The bits are compared, because a NaN is unequal to itself and -0.0 compares equal to 0.0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store().getFloat(key)),
              std::bit_cast<std::uint32_t>(values[i]))
        << key << " = " << values[i];
    EXPECT_EQ(store().kindOf(key), PrefKind::kFloat) << key;
  }
}

TEST_P(StoreContract, IntsAndFloatsShareOneNamespace) {
  store().setInt("Speed", 5);
  store().setFloat("Speed", 2.5f);
  store().setFloat("Volume", 0.75f);
  store().setInt("Volume", 3);
  reopen();
  // A set replaces the key's type along with its value. Reading with the other type then gives
  // zero and does not convert: the int read of 2.5 is 0, not 2.
  EXPECT_EQ(store().kindOf("Speed"), PrefKind::kFloat);
  EXPECT_EQ(store().getFloat("Speed"), 2.5f);
  EXPECT_EQ(store().getInt("Speed"), 0);
  EXPECT_EQ(store().kindOf("Volume"), PrefKind::kInt);
  EXPECT_EQ(store().getInt("Volume"), 3);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store().getFloat("Volume")), 0u);
}

TEST_P(StoreContract, NeverWrittenKeysReadZero) {
  store().setInt("written", 1);
  reopen();
  EXPECT_EQ(store().getInt("missing"), 0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store().getFloat("missing")), 0u);
  // The kind is what tells a key never written from one that holds zero.
  EXPECT_EQ(store().kindOf("missing"), PrefKind::kNone);
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
  store().setInt("TotalCoins", 10);
  store().setInt("totalcoins", 20);
  reopen();
  EXPECT_EQ(store().getInt("TotalCoins"), 10);
  EXPECT_EQ(store().getInt("totalcoins"), 20);
  EXPECT_EQ(store().kindOf("TOTALCOINS"), PrefKind::kNone);
}

TEST_P(StoreContract, TheLatestSetWins) {
  for (int i = 0; i < 50; ++i) store().setInt("coins", i);
  store().setFloat("best", 1.5f);
  store().setFloat("best", 0.25f);
  reopen();
  EXPECT_EQ(store().getInt("coins"), 49);
  EXPECT_EQ(store().getFloat("best"), 0.25f);
}

// The parameter picks the store, false for memory and true for SQLite, and the lambda turns it
// into the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Sqlite" : "Memory"; });

// ---- The database store.

class SqlitePreferencesTest : public ::testing::Test {
 protected:
  fs::path dbPath() const { return dir_ / "prefs.sqlite"; }
  // Each call makes another store on the same file and the same log, so error counts add up over a
  // whole test. When the result is not kept, the store closes at the end of that statement.
  std::unique_ptr<SqlitePreferences> open(SqlitePreferencesOptions options = {}) {
    return std::make_unique<SqlitePreferences>(dbPath(), log_, options);
  }
  std::vector<std::string> errors() const { return linesAt(log_, LogLevel::kError); }
  std::vector<fs::path> damagedFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().find(".damaged-") != std::string::npos)
        found.push_back(entry.path());
    return found;
  }

  TempDir dir_;
  Log log_;
};

// A real store's file with enough keys to fill many pages.
void writeRealDatabase(const fs::path& file) {
  Log log;
  // The store is destroyed on return, which closes the database, so callers get a finished file
  // they can cut or alter.
  SqlitePreferences prefs(file, log);
  for (int i = 0; i < 1000; ++i)
    prefs.setInt("a fairly long key to fill pages " + std::to_string(i), i);
}

std::string randomBytes(size_t size, unsigned seed) {
  // With a fixed seed the generator gives the same bytes on every run, so a failing case can be
  // repeated.
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

TEST_F(SqlitePreferencesTest, DamagedDatabasesAreMovedAsideAndTheStoreStartsAfresh) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // A part of the reason in the log line.
    bool withWal = false;
  };
  // The cases reach different checks. Random bytes fail at the header, while a file cut in half
  // keeps a good header and fails on its missing pages. Tables under the default version 0 are
  // taken for another program's; with version 1 the columns of prefs are looked at, and any other
  // version is refused by number.
  const Case cases[] = {
      {"garbage", [](const fs::path& f) { writeFile(f, randomBytes(8192, 1)); },
       "file is not a database"},
      {"garbage with a -wal",
       [](const fs::path& f) {
         writeFile(f, randomBytes(4096, 2));
         writeFile(withSuffix(f, "-wal"), randomBytes(4096, 3));
       },
       "file is not a database", true},
      {"truncated",
       [](const fs::path& f) {
         writeRealDatabase(f);
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "malformed"},
      {"another program's database",
       [](const fs::path& f) { runSql(f, "CREATE TABLE scores(name TEXT, points INTEGER);"); },
       "it holds tables of another program"},
      {"prefs table with other columns",
       [](const fs::path& f) {
         runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
       },
       "the prefs table is missing or has other columns"},
      {"prefs table missing",
       [](const fs::path& f) { runSql(f, "CREATE TABLE other(x); PRAGMA user_version = 1;"); },
       "the prefs table is missing or has other columns"},
      {"unknown schema version",
       [](const fs::path& f) {
         writeRealDatabase(f);
         runSql(f, "PRAGMA user_version = 7;");
       },
       "unknown schema version 7"},
      {"a value of the wrong type",
       [](const fs::path& f) {
         writeRealDatabase(f);
         // A single bad row in an otherwise good table is enough for the whole file to be moved
         // aside.
         runSql(f, "INSERT INTO prefs VALUES('bad', 0, 'text');");
       },
       "the value of \"bad\" is not one it stores"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    c.make(file);
    // Taken before the store opens the file, so the copy moved aside can be compared byte for byte
    // with what was there.
    const std::string original = readFile(file);
    const std::string originalWal = c.withWal ? readFile(withSuffix(file, "-wal")) : "";
    Log log;
    {
      SqlitePreferences prefs(file, log);
      EXPECT_TRUE(prefs.persistent());
      // Some cases still held this key in readable rows. None are carried over: the new store
      // starts empty.
      EXPECT_EQ(prefs.kindOf("a fairly long key to fill pages 1"), PrefKind::kNone);
      prefs.setInt("afterwards", 5);
    }
    const auto lines = linesAt(log, LogLevel::kError);
    ASSERT_EQ(lines.size(), 1u);
    std::smatch m;
    // The first group captures the reason and the second the new name, whose stamp is eight digits
    // of date and six of time.
    const std::regex line("Preferences database \"" + regexEscape(file.string()) +
                          "\" could not be read \\((.+)\\); moved it to \"(" +
                          regexEscape(file.string()) +
                          "\\.damaged-[0-9]{8}-[0-9]{6})\" and started from defaults");
    ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
    EXPECT_NE(m[1].str().find(c.reason), std::string::npos) << m[1];
    const fs::path aside = m[2].str();
    // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of binary
    // bytes.
    EXPECT_TRUE(readFile(aside) == original) << "the moved file differs from the damaged one";
    if (c.withWal) {
      EXPECT_TRUE(readFile(withSuffix(aside, "-wal")) == originalWal)
          << "the moved -wal differs from the damaged one";
    }

    // Opening again must log nothing, which shows that the replacement is a sound database and the
    // damage is reported just once.
    Log again;
    SqlitePreferences reopened(file, again);
    EXPECT_TRUE(again.history().empty());
    EXPECT_EQ(reopened.getInt("afterwards"), 5);
  }
}

TEST_F(SqlitePreferencesTest, AnEmptyFileIsAFreshStoreAndSaysSo) {
  writeFile(dbPath(), "");
  // The store closes at the end of this statement, so the next open finds a real database instead
  // of the empty file.
  open()->setInt("coins", 3);
  EXPECT_EQ(errors(), std::vector<std::string>{"Preferences database \"" + dbPath().string() +
                                               "\" is empty (0 bytes); starting it afresh from "
                                               "defaults"});
  EXPECT_EQ(open()->getInt("coins"), 3);
  EXPECT_EQ(errors().size(), 1u) << "a store this one made is not reported";
  EXPECT_TRUE(damagedFiles().empty());
}

TEST_F(SqlitePreferencesTest, DamagedNamesGetACounterWhenTaken) {
  std::tm when{};
  // Years in std::tm count from 1900 and months from 0, so month 2 is March and the stamp reads
  // 20240307-090503.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  const std::string stamp = dbPath().string() + ".damaged-20240307-090503";
  struct Case {
    std::vector<std::string> existing;
    std::string expected;
  };
  // A name counts as taken when the file itself or its -wal or -shm exists. In the last case the
  // -shm blocks the plain stamp and the -wal blocks -2, so -3 is the first free name.
  const Case cases[] = {
      {{}, stamp},
      {{stamp}, stamp + "-2"},
      {{stamp, stamp + "-2"}, stamp + "-3"},
      {{stamp + "-wal"}, stamp + "-2"},
      {{stamp + "-shm", stamp + "-2-wal"}, stamp + "-3"},
  };
  for (const Case& c : cases) {
    for (const auto& name : c.existing) writeFile(name, "x");
    EXPECT_EQ(damagedFileName(dbPath(), when), c.expected);
    for (const auto& name : c.existing) fs::remove(name);
  }
}

TEST_F(SqlitePreferencesTest, FilesAndFoldersArePrivate) {
  // With an empty umask nothing is masked out for the store, so the private modes checked below
  // must come from the store itself.
  UmaskGuard permissive(0);
  const fs::path file = dir_ / "new" / "folder" / "prefs.sqlite";
  SqlitePreferences prefs(file, log_);
  prefs.setInt("coins", 1);
  EXPECT_EQ(modeOf(dir_ / "new"), 0700u);
  EXPECT_EQ(modeOf(file.parent_path()), 0700u);
  // Checked while the store is open, since SQLite normally removes the -wal and -shm files when
  // the last connection closes.
  for (const char* suffix : {"", "-wal", "-shm"})
    EXPECT_EQ(modeOf(withSuffix(file, suffix)), 0600u) << suffix;
}

TEST_F(SqlitePreferencesTest, AnExistingDatabaseIsMadePrivate) {
  UmaskGuard permissive(0);
  open()->setInt("coins", 1);
  // Opens up the closed file, so the 0600 found below can only come from the next open.
  ASSERT_EQ(::chmod(dbPath().c_str(), 0644), 0);
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("coins"), 1);
  for (const char* suffix : {"", "-wal", "-shm"})
    EXPECT_EQ(modeOf(withSuffix(dbPath(), suffix)), 0600u) << suffix;
}

// Another connection holding the write lock makes writes fail, even for root.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    // IMMEDIATE takes the write lock at once instead of at the first write. In WAL mode other
    // connections can still read, so only writes fail.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // Closing also ends an open transaction. After release() the pointer is null, and closing a null
  // handle does nothing, so the lock may be released early or left to the destructor.
  ~WriteLock() { sqlite3_close(db_); }
  void release() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(SqlitePreferencesTest, FailedWritesAreLoggedOnceAndKeptInMemory) {
  // The short timeout keeps each failing write from holding up the test.
  auto prefs = open({.busyTimeout = std::chrono::milliseconds(50)});
  prefs->setInt("before", 1);
  WriteLock lock(dbPath());
  prefs->setInt("a", 1);
  prefs->setInt("b", 2);
  // Changes the key from int to float while nothing can be saved, so the value held back must be
  // replaced together with its type.
  prefs->setFloat("a", 1.5f);
  EXPECT_EQ(prefs->getFloat("a"), 1.5f);
  EXPECT_EQ(prefs->getInt("b"), 2);
  // Three sets failed but one line is logged; later failures stay silent until saving works again.
  EXPECT_EQ(errors(),
            std::vector<std::string>{"Preferences could not be saved to \"" + dbPath().string() +
                                     "\" (database is locked); keeping values in memory"});

  lock.release();
  prefs->setInt("c", 3);
  EXPECT_EQ(linesAt(log_, LogLevel::kInfo),
            std::vector<std::string>{"Preferences are being saved to \"" + dbPath().string() +
                                     "\" again"});
  // The values set while failing were written with the first set that worked:
  // a reader that does not go through this store sees them.
  Log other;
  SqlitePreferences reader(dbPath(), other);
  EXPECT_EQ(reader.getInt("before"), 1);
  EXPECT_EQ(reader.getFloat("a"), 1.5f);
  EXPECT_EQ(reader.getInt("b"), 2);
  EXPECT_EQ(reader.getInt("c"), 3);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SqlitePreferencesTest, ValuesThatFailedToSaveAreWrittenAtClose) {
  {
    auto prefs = open({.busyTimeout = std::chrono::milliseconds(20)});
    WriteLock lock(dbPath());
    prefs->setInt("coins", 9);
    // No set follows the release, so only closing the store at the end of this scope can write the
    // value.
    lock.release();
  }
  EXPECT_EQ(open()->getInt("coins"), 9);
}

TEST_F(SqlitePreferencesTest, ADatabaseLockedAtOpenIsNeverTakenForDamaged) {
  open()->setInt("coins", 8);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &holder), SQLITE_OK);
  // In WAL mode an exclusive transaction alone still lets others read. The exclusive locking mode
  // keeps them out altogether, so the store cannot even read the file when it opens.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    auto prefs = open({.busyTimeout = std::chrono::milliseconds(20)});
    EXPECT_FALSE(prefs->persistent());
    // This value must stay in memory. Reading 8 after the lock is gone shows that closing the
    // store did not write it over the saved one.
    prefs->setInt("coins", 1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("could not be opened (database is locked)"), std::string::npos)
        << errors()[0];
  }
  sqlite3_close(holder);
  EXPECT_TRUE(damagedFiles().empty());
  EXPECT_EQ(open()->getInt("coins"), 8);
}

TEST_F(SqlitePreferencesTest, AReadOnlyDatabaseKeepsItsValuesAndSetsStayInMemory) {
  // Root ignores the permission bits, so the writes below would succeed and there would be nothing
  // to check.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only files; the lock test covers this";
  open()->setInt("coins", 4);
  ASSERT_EQ(::chmod(dbPath().c_str(), 0400), 0);
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("coins"), 4);
  prefs->setInt("coins", 5);
  prefs->setInt("gems", 1);
  EXPECT_EQ(prefs->getInt("coins"), 5);
  // Two sets failed, and together they give one line.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].rfind("Preferences could not be saved to \"" + dbPath().string(), 0), 0u)
      << errors()[0];
}

TEST_F(SqlitePreferencesTest, ADatabaseThatCannotBeCreatedLeavesTheStoreInMemory) {
  // A regular file stands where a folder is needed, so creating the database fails for every user,
  // root included.
  writeFile(dir_ / "file", "not a folder");
  const fs::path file = dir_ / "file" / "prefs.sqlite";
  SqlitePreferences prefs(file, log_);
  EXPECT_FALSE(prefs.persistent());
  prefs.setInt("coins", 2);
  prefs.setFloat("volume", 0.5f);
  EXPECT_EQ(prefs.getInt("coins"), 2);
  EXPECT_EQ(prefs.getFloat("volume"), 0.5f);
  ASSERT_EQ(errors().size(), 1u);
  const std::regex line("Preferences database \"" + regexEscape(file.string()) +
                        "\" could not be opened \\(.+\\); starting from defaults and keeping "
                        "values in memory");
  EXPECT_TRUE(std::regex_match(errors()[0], line)) << errors()[0];
}

// ---- What must never lose the player's progress.

// Keeps the store's -wal file as it is while the store is open, as a store
// killed at that moment leaves it.
std::string walWhileOpen(const fs::path& file, const std::function<void(SqlitePreferences&)>& sets) {
  Log log;
  SqlitePreferences prefs(file, log);
  sets(prefs);
  // The file is read before the store is destroyed. Closing the last connection would fold the
  // -wal into the database and remove it.
  return readFile(withSuffix(file, "-wal"));
}

TEST_F(SqlitePreferencesTest, AForeignWalNeverTouchesThePlayersFile) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& elsewhere)> wal;
    const char* reason;
  };
  // SQLite replays a -wal whose checksums hold without knowing which database wrote it, so either
  // of these could overwrite the player's pages. The first comes from a store with the same layout
  // and can only be told apart by its identity.
  const Case cases[] = {
      {"another store of this game",
       [](const fs::path& f) {
         return walWhileOpen(f, [](SqlitePreferences& p) { p.setInt("TotalCoins", 999999); });
       },
       "it was written by a database of identity "},
      {"another program's database",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
         // Keeps SQLite from folding in and deleting the -wal at close, so it can still be read
         // afterwards.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_exec(db,
                      "PRAGMA journal_mode = WAL; CREATE TABLE scores(name, points);"
                      "INSERT INTO scores VALUES ('x', 1);",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return readFile(withSuffix(f, "-wal"));
       },
       "it was written by a database of identity 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, elsewhere;
    const fs::path file = dir / "prefs.sqlite";
    {
      Log log;
      SqlitePreferences mine(file, log);
      mine.setInt("TotalCoins", 40);
      mine.setInt("lockedBike2", 2);
    }
    // The player's store has been closed by now, so this one file holds all its values.
    const std::string original = readFile(file);
    const std::string foreign = c.wal(elsewhere / "prefs.sqlite");
    ASSERT_FALSE(foreign.empty());
    writeFile(withSuffix(file, "-wal"), foreign);
    Log log;
    {
      SqlitePreferences prefs(file, log);
      EXPECT_EQ(prefs.getInt("TotalCoins"), 40);
      EXPECT_EQ(prefs.getInt("lockedBike2"), 2);
      // Compared while the store is still open: neither opening it nor reading from it may have
      // changed the file.
      EXPECT_EQ(readFile(file), original) << "the player's file was rewritten";
    }
    const auto lines = linesAt(log, LogLevel::kError);
    ASSERT_EQ(lines.size(), 1u);
    std::smatch m;
    const std::regex line("Preferences database \"" + regexEscape(file.string()) +
                          "\" had a -wal file of another database beside it \\((.+)\\); moved "
                          "it to \"(" + regexEscape(file.string()) +
                          "\\.foreign-[0-9]{8}-[0-9]{6}-wal)\" and kept the database's own values");
    ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
    // Only the start of the reason is compared, because the first case cannot know the other
    // store's identity in advance.
    EXPECT_EQ(m[1].str().rfind(c.reason, 0), 0u) << m[1];
    EXPECT_TRUE(readFile(m[2].str()) == foreign) << "the foreign -wal was not kept as it was";
    Log again;
    EXPECT_EQ(SqlitePreferences(file, again).getInt("TotalCoins"), 40);
    EXPECT_TRUE(again.history().empty());
  }
}

TEST_F(SqlitePreferencesTest, TheStoresOwnWalIsKeptAfterAKill) {
  open()->setInt("coins", 1);
  const std::string base = readFile(dbPath());
  // Closing that store folds its sets into the database, so the earlier bytes are put back below.
  // Only the -wal then holds 2 and 5, and reading them shows that it was replayed.
  const std::string laterWal = walWhileOpen(dbPath(), [](SqlitePreferences& p) {
    p.setInt("coins", 2);
    p.setInt("gems", 5);
  });
  // What a store killed before closing leaves: the file as last folded in, and its -wal.
  writeFile(dbPath(), base);
  writeFile(withSuffix(dbPath(), "-wal"), laterWal);
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("coins"), 2);
  EXPECT_EQ(prefs->getInt("gems"), 5);
  EXPECT_TRUE(log_.history().empty()) << log_.history().front().text;
}

TEST_F(SqlitePreferencesTest, SetsInAGroupCommitTogether) {
  auto prefs = open();
  prefs->setInt("TotalCoins", 500);
  // Reads through a separate read-only connection, which sees only committed data, where the
  // store's own getters would show pending sets too. A missing key gives -1.
  const auto stored = [&](const char* key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
    const int value = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return value;
  };
  {
    PrefsGroup purchase(*prefs);
    prefs->setInt("TotalCoins", 200);
    EXPECT_EQ(prefs->getInt("TotalCoins"), 200) << "reads see a set at once";
    {
      // The end of an inner group must not commit: both sets wait for the outer group, so a
      // purchase is never saved half done.
      PrefsGroup inner(*prefs);
      prefs->setInt("lockedBike3", 2);
    }
    EXPECT_EQ(stored("TotalCoins"), 500) << "nothing reaches the disk before the group ends";
    EXPECT_EQ(stored("lockedBike3"), -1);
  }
  EXPECT_EQ(stored("TotalCoins"), 200);
  EXPECT_EQ(stored("lockedBike3"), 2);
}

TEST_F(SqlitePreferencesTest, ASetOfTheValueAKeyHoldsWritesNothing) {
  auto prefs = open({.busyTimeout = std::chrono::milliseconds(20)});
  prefs->setInt("lockedStageCity1", 2);
  prefs->setFloat("MySoundValue", 0.5f);
  // With the lock held, any attempt to write fails and is logged, so an empty error list proves
  // that no write was tried.
  WriteLock lock(dbPath());
  prefs->setInt("lockedStageCity1", 2);
  prefs->setFloat("MySoundValue", 0.5f);
  EXPECT_TRUE(errors().empty()) << "an unchanged value tried to write";
  prefs->setFloat("MySoundValue", -0.0f);  // another value, though it compares equal
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SqlitePreferencesTest, AWriteNeverWaitsLongForAnotherProcess) {
  auto prefs = open();  // the default waits
  prefs->setInt("coins", 1);
  WriteLock lock(dbPath());
  // Several sets in a row, because the wait must stay short on each one and not only on the first.
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    prefs->setInt("coins", 2 + i);
    const auto took = std::chrono::steady_clock::now() - start;
    // Far below the time a lock is waited for at open (2 s): the frame goes on.
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "write " << i;
  }
  EXPECT_EQ(prefs->getInt("coins"), 4);
}

TEST_F(SqlitePreferencesTest, AStoreThatIsALinkIsNotUsed) {
  const fs::path target = dir_ / "elsewhere";
  writeFile(target, "someone else's file");
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  // The link stands where the store expects its database, so following it would open, and possibly
  // change, the target.
  fs::create_symlink(target, dbPath());
  {
    auto prefs = open();
    EXPECT_FALSE(prefs->persistent());
    prefs->setInt("coins", 3);
    EXPECT_EQ(prefs->getInt("coins"), 3);
  }
  EXPECT_EQ(readFile(target), "someone else's file");
  // The mode is checked as well as the contents, since making the store private through the link
  // would have changed the target to 0600.
  EXPECT_EQ(modeOf(target), 0644u);
  EXPECT_EQ(errors(), std::vector<std::string>{"Preferences database \"" + dbPath().string() +
                                               "\" is not used (it is a symbolic link); starting "
                                               "from defaults and keeping values in memory"});
}

// Run as a user who may read the folder and the file but write neither: as
// root, a child process that gives up root; otherwise the folder made read-only.
TEST_F(SqlitePreferencesTest, AStoreThatCanOnlyBeReadKeepsItsValues) {
  open()->setInt("TotalCoins", 70);
  ASSERT_EQ(::chmod(dbPath().c_str(), 0644), 0);
  // Nothing can be created in a folder without write permission, which includes the -wal and -shm
  // files. The file itself stays readable for everyone, so the values can still be loaded.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  // Returns a result instead of using test macros, because a failure recorded in the forked child
  // would not reach the parent; the log lines go to stderr to explain it.
  const auto check = [&] {
    Log log;
    SqlitePreferences prefs(dbPath(), log);
    prefs.setInt("gems", 4);
    const std::vector<std::string> lines = linesAt(log, LogLevel::kError);
    const bool ok = prefs.getInt("TotalCoins") == 70 && prefs.getInt("gems") == 4 &&
                    lines.size() == 1 &&
                    lines[0].find("\" could only be read (") != std::string::npos &&
                    lines[0].ends_with("); keeping its values, and changes in memory");
    if (!ok) for (const auto& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
    return ok;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(check());
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group is given up first, because after setuid the process may no longer change it.
      // Exit code 3 tells a failure here from a failed check, which gives 1.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
      // _Exit skips destructors and exit handlers, so the child does not clean up objects that the
      // parent still uses.
      std::_Exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  // Write permission comes back before the last check, so the store can open normally and the
  // folder's contents can be removed afterwards.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0700), 0);
  EXPECT_EQ(open()->getInt("gems"), 0) << "a set while the store could only be read was saved";
}

}  // namespace
}  // namespace rr
