#pragma once
// Preferences in one SQLite file (WAL). Reads come from memory; changes are
// kept until Save writes them in one transaction, so a process killed at any
// moment reopens with the last saved state whole. A save that finds another
// process holding the lock waits only briefly, keeps the changes for the next
// save and warns.
#include <memory>
#include <set>

#include "platform/data/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefsStore final : public MemoryPrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  /// Opens or creates the store in `folder`. A file that is not a sound store
  /// is refused (null, reason in `error` and the log) and left as it is.
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& folder, std::string* error = nullptr);
  ~SqlitePrefsStore() override;

  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  const std::filesystem::path& Path() const { return path_; }

 private:
  SqlitePrefsStore() = default;
  void Put(std::string_view key, PrefValue value) override;
  /// rc: the SQLite code of the step that failed.
  bool Write(std::string& error, int& rc);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  std::set<std::string, std::less<>> dirty_;  ///< keys changed or deleted since the last save
  bool cleared_ = false;                      ///< DeleteAll since the last save
  bool lockRefused_ = false;                  ///< the last save found another process's lock
};

}  // namespace platform
