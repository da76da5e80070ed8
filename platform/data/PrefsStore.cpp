/*
 * Keeps typed preferences in a map and picks the store an app runs with. The typed setters go
 * through the virtual Put, so a derived store can catch each of these writes by overriding that
 * one method, while reads look only at the map. OpenPrefsStore tries the SQLite store first and
 * falls back to memory, so its caller does not get null.
 */
#include "platform/data/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/data/SqlitePrefsStore.h"

namespace platform {

// The new value replaces the old one along with its type. The map compares string_view keys
// directly, so a std::string is built only for a new key.
void MemoryPrefsStore::Put(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

void MemoryPrefsStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void MemoryPrefsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// Types are not converted: after SetFloat("volume", 2.0f), GetInt("volume", 7) gives 7.
std::int32_t MemoryPrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float MemoryPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::optional<std::string> MemoryPrefsStore::GetString(std::string_view key,
                                                       std::optional<std::string> defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? std::optional<std::string>(*v) : defaultValue;
}

bool MemoryPrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPrefsStore::DeleteAll() { values_.clear(); }

bool MemoryPrefsStore::Save() {
  ++saves_;
  return true;
}

namespace {
// A local static is built on first use, so the setter also works during static initialisation.
std::filesystem::path& DataFolder() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

void SetAppDataFolder(std::filesystem::path folder) { DataFolder() = std::move(folder); }
const std::filesystem::path& AppDataFolder() { return DataFolder(); }

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& folder) {
  // Joined to an empty folder, the file name would land in the current directory.
  if (folder.empty()) {
    LogWarning("no app data folder set: preferences are kept for this run only");
    return std::make_unique<MemoryPrefsStore>();
  }
  if (auto store = SqlitePrefsStore::Open(folder)) return store;
  // Open has already logged the reason, so only the consequence is added here.
  LogError("preferences are kept for this run only");
  return std::make_unique<MemoryPrefsStore>();
}

}  // namespace platform
