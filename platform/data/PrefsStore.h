#pragma once
// The engine's persistent key-value store of preferences, behind an interface
// so that tests and hosts can put another store in its place.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// Values are stored as written: 32-bit integers, 32-bit floats or texts.
using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  /// The stored value; `defaultValue` when the key is absent or holds another type.
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  /// Writes every change since the last save as one unit; false (logged) when
  /// storage refused them, and then they stay pending for the next save.
  virtual bool Save() = 0;
};

/// Keeps values in memory only: the store of tests, and the fallback when the
/// file store cannot be opened.
class MemoryPrefsStore : public PrefsStore {
 public:
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  /// How often Save was called, for tests that check a caller saves.
  int SaveCount() const { return saves_; }

 protected:
  using Map = std::map<std::string, PrefValue, std::less<>>;
  virtual void Put(std::string_view key, PrefValue value);
  const Map& Values() const { return values_; }
  Map& MutableValues() { return values_; }

 private:
  Map values_;
  int saves_ = 0;
};

/// The folder the app keeps its files in (preferences, bundle cache); empty
/// until the host sets it.
void SetAppDataFolder(std::filesystem::path folder);
const std::filesystem::path& AppDataFolder();

/// The file store in `folder`; when it cannot be opened (no folder, damaged
/// file) the reason is logged, the file is left untouched and a memory store
/// serves this run.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& folder);

}  // namespace platform
