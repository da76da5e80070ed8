/*
 * Mirrors a SQLite table in the inherited map: Open checks the file, loads its rows and prepares
 * the write statements, after which getters do not touch the database. Setters and deletes change
 * the map and note only the key in dirty_, or set cleared_ for a full wipe. Save has Write compare
 * those notes with the map inside one transaction, and forgets them only after the commit. The
 * object holds no lock of its own and opens SQLite without its mutex, so calls must not overlap.
 */
#include "platform/data/SqlitePrefsStore.h"

#include <cmath>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "platform/core/Log.h"

namespace platform {
namespace {
// Values keep their SQLite storage class (the column has no type affinity):
// INTEGER is an int, REAL a float, TEXT a text.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The connection's detailed message is added only while it still belongs to rc, since a later call
// may have replaced it.
std::string Describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db && sqlite3_errcode(db) == rc) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(" (") + msg + ")";
  }
  return text;
}

/// Milliseconds opening the store waits for another process's lock: once, at start-up.
constexpr int kOpenBusyWaitMs = 5000;
/// Milliseconds a save waits for another process's lock: a save must not stall a frame.
constexpr int kSaveBusyWaitMs = 10;

// Open turns on extended codes, which keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT
// is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool Exec(sqlite3* db, const char* sql, std::string& error, int* code = nullptr) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code) *code = rc;
  if (rc == SQLITE_OK) return true;
  error = Describe(db, rc);
  return false;
}

/// Runs a statement that answers text rows, such as a pragma: the first
/// `rows` of them joined by "; ".
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error, int rows = 1) {
  sqlite3_stmt* stmt = nullptr;
  out.clear();
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  for (int row = 0; rc == SQLITE_OK && row < rows; ++row) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (row > 0) out += "; ";
      out += text ? text : "";
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE) error = Describe(db, rc);
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK || rc == SQLITE_DONE;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt, std::string& error) {
  const int rc = sqlite3_prepare_v2(db, sql, -1, stmt, nullptr);
  if (rc == SQLITE_OK) return true;
  error = Describe(db, rc);
  return false;
}

bool Run(sqlite3* db, sqlite3_stmt* stmt, std::string& error, int* code = nullptr) {
  const int rc = sqlite3_step(stmt);
  // Reset and unbind even after a failure, so the prepared statement can run again without the
  // last key or value.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (code) *code = rc;
  if (rc == SQLITE_DONE) return true;
  error = Describe(db, rc);
  return false;
}

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
  return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}
}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& folder, std::string* error) {
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore());
  store->path_ = folder / kFileName;
  std::string why;
  auto fail = [&](std::string text) -> std::unique_ptr<SqlitePrefsStore> {
    why = "preference store " + store->path_.string() + " " + text;
    LogError(why);
    if (error) *error = why;
    return nullptr;  // the destructor closes whatever was opened
  };

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("has no folder: " + ec.message());

  int rc = sqlite3_open_v2(store->path_.c_str(), &store->db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail("cannot be opened: " + Describe(store->db_, rc));
  sqlite3_extended_result_codes(store->db_, 1);
  sqlite3_busy_timeout(store->db_, kOpenBusyWaitMs);

  // Check before writing anything: a damaged file is kept as it is for repair.
  std::string check;
  if (!QueryText(store->db_, "PRAGMA quick_check", check, why, 3))
    return fail("is damaged and was left untouched: " + why);
  if (check != "ok") return fail("is damaged and was left untouched: " + check);

  std::string tables;
  if (!QueryText(store->db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables, why))
    return fail("could not be read and was left untouched: " + why);
  if (tables != "0") {
    sqlite3_stmt* probe = nullptr;
    // Preparing compiles the query without running it, which is enough to find a missing column
    // before the journal mode and schema statements write to the file.
    const bool known = Prepare(store->db_, "SELECT key, value FROM prefs", &probe, why);
    sqlite3_finalize(probe);
    if (!known) return fail("has an unexpected layout and was left untouched: " + why);
  }

  std::string mode;
  if (!QueryText(store->db_, "PRAGMA journal_mode=WAL", mode, why)) return fail("cannot be used: " + why);
  if (mode != "wal") LogWarning("preference store " + store->path_.string() + " runs in journal mode " + mode);
  if (!Exec(store->db_, "PRAGMA synchronous=FULL", why) || !Exec(store->db_, kSchema, why))
    return fail("cannot be used: " + why);

  sqlite3_stmt* select = nullptr;
  if (!Prepare(store->db_, "SELECT key, value FROM prefs", &select, why))
    return fail("has an unexpected layout and was left untouched: " + why);
  int skipped = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its length.
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(select, 1);
        // For example, 3000000000 exceeds the maximum 2147483647 and is not loaded: HasKey says no
        // and DeleteKey passes over it, while setting the key or calling DeleteAll replaces or
        // removes the row at the next Save.
        if (v < INT32_MIN || v > INT32_MAX) {
          ++skipped;
          break;
        }
        // The qualified call bypasses this class's Put, which would mark each loaded key dirty and
        // rewrite its row at the next Save.
        store->MemoryPrefsStore::Put(key, static_cast<std::int32_t>(v));
        break;
      }
      case SQLITE_FLOAT: {
        // A double beyond the float range (another writer's) converts undefined.
        const double v = sqlite3_column_double(select, 1);
        if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
          ++skipped;
          break;
        }
        store->MemoryPrefsStore::Put(key, static_cast<float>(v));
        break;
      }
      case SQLITE_NULL:  // SQLite stores a NaN as NULL, and nothing else writes NULL here
        store->MemoryPrefsStore::Put(key, std::numeric_limits<float>::quiet_NaN());
        break;
      case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        store->MemoryPrefsStore::Put(
            key, std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1))));
        break;
      }
      default:
        ++skipped;
    }
  }
  // Finalized before the error return, as sqlite3_close refuses a connection with open statements.
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail("could not be read and was left untouched: " + Describe(store->db_, rc));
  if (skipped > 0)
    LogWarning("preference store " + store->path_.string() + ": " + std::to_string(skipped) +
               " values of an unknown kind are kept in the file but not offered");

  if (!Prepare(store->db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", &store->upsert_, why) ||
      !Prepare(store->db_, "DELETE FROM prefs WHERE key = ?1", &store->erase_, why) ||
      !Prepare(store->db_, "DELETE FROM prefs", &store->eraseAll_, why))
    return fail("cannot be used: " + why);
  sqlite3_busy_timeout(store->db_, kSaveBusyWaitMs);
  return store;
}

// Unless the last save was refused by a lock, pending changes are dropped here, so callers must
// call Save themselves.
SqlitePrefsStore::~SqlitePrefsStore() {
  // A save the lock refused is tried once more, so closing loses nothing that was saved.
  if (db_ && upsert_ && (!dirty_.empty() || cleared_) && lockRefused_) Save();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(eraseAll_);
  if (db_) sqlite3_close(db_);
}

// Only the key is noted; Write takes the value from the map, so ten changes to one key cost one
// row write.
void SqlitePrefsStore::Put(std::string_view key, PrefValue value) {
  MemoryPrefsStore::Put(key, std::move(value));
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SqlitePrefsStore::DeleteKey(std::string_view key) {
  // A key unknown to the map needs no DELETE. Otherwise its name stays in dirty_ with no map
  // entry, which Write reads as a deletion.
  if (!HasKey(key)) return;
  MemoryPrefsStore::DeleteKey(key);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SqlitePrefsStore::DeleteAll() {
  MemoryPrefsStore::DeleteAll();
  // Earlier notes are covered by the wipe. Setting "a", DeleteAll, then setting "b" leaves
  // cleared_ true and only "b" dirty, so Save empties the table and then inserts "b".
  dirty_.clear();
  cleared_ = true;
}

bool SqlitePrefsStore::Write(std::string& error, int& rc) {
  // The wipe must come first, or it would remove the rows written for keys set after DeleteAll.
  if (cleared_ && !Run(db_, eraseAll_, error, &rc)) return false;
  for (const std::string& key : dirty_) {
    auto it = Values().find(key);
    if (it == Values().end()) {
      if (const int bound = BindKey(erase_, key); bound != SQLITE_OK) {
        rc = bound;
        error = Describe(db_, bound);
        sqlite3_reset(erase_);
        return false;
      }
      if (!Run(db_, erase_, error, &rc)) return false;
      continue;
    }
    rc = BindKey(upsert_, key);
    if (rc == SQLITE_OK) {
      // The bound type decides the storage class and so the type Open restores; a finite float
      // widened to double comes back as the same float.
      if (const auto* i = std::get_if<std::int32_t>(&it->second))
        rc = sqlite3_bind_int(upsert_, 2, *i);
      else if (const auto* f = std::get_if<float>(&it->second))
        rc = sqlite3_bind_double(upsert_, 2, *f);
      else {
        const std::string& s = std::get<std::string>(it->second);
        rc = sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) {
      error = Describe(db_, rc);
      sqlite3_reset(upsert_);
      sqlite3_clear_bindings(upsert_);
      return false;
    }
    if (!Run(db_, upsert_, error, &rc)) return false;
  }
  return true;
}

bool SqlitePrefsStore::Save() {
  MemoryPrefsStore::Save();
  if (dirty_.empty() && !cleared_) return true;
  std::string error;
  int rc = SQLITE_OK;
  // IMMEDIATE takes the write lock at once, so another writer is met here, before a row has
  // changed, and no rollback is needed.
  if (Exec(db_, "BEGIN IMMEDIATE", error, &rc)) {
    if (Write(error, rc) && Exec(db_, "COMMIT", error, &rc)) {
      dirty_.clear();
      cleared_ = false;
      lockRefused_ = false;
      return true;
    }
    std::string ignored;
    // A separate string and no code pointer keep the first failure in error and rc for the lines
    // below.
    Exec(db_, "ROLLBACK", ignored);
  }
  // Only a lock earns the destructor's second try; after a full disk, for instance, the flag is
  // false.
  lockRefused_ = IsBusy(rc);
  if (lockRefused_)
    LogWarning("preference store " + path_.string() + " is locked by another process; changes kept for the next save");
  else
    LogError("preference store " + path_.string() + ": save failed, changes kept for the next save: " + error);
  return false;
}

}  // namespace platform
