#pragma once
// Every preference kept between runs goes through this facade, over a store
// that can be replaced before first use (tests put a memory store in place).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/PrefsStore.h"

namespace HVEngine {

class HVPlayerPrefs {
 public:
  class IPlayerPrefs {
   public:
    virtual ~IPlayerPrefs() = default;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    /// False (logged by the store) when storage refused the changes.
    virtual bool Save() = 0;
  };

  /// The store in use; when empty at first use an HVPlayerPrefsBase is made.
  static std::unique_ptr<IPlayerPrefs> instance;
  static IPlayerPrefs& Instance();

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static std::optional<std::string> GetString(std::string_view key,
                                              std::optional<std::string> defaultValue = std::nullopt);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  /// Removes every key, then writes the device id back: it survives.
  static void DeleteAll();
  static bool Save();
};

/// Forwards every operation unchanged to the engine's persistent store.
class HVPlayerPrefsBase : public HVPlayerPrefs::IPlayerPrefs {
 public:
  /// The file store in the app data folder (for this run only, logged, when it
  /// cannot be opened).
  HVPlayerPrefsBase();
  explicit HVPlayerPrefsBase(std::unique_ptr<platform::PrefsStore> store);

  void SetInt(std::string_view key, int value) override { store_->SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { store_->SetFloat(key, value); }
  void SetString(std::string_view key, std::string_view value) override { store_->SetString(key, value); }
  int GetInt(std::string_view key, int defaultValue) override { return store_->GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) override { return store_->GetFloat(key, defaultValue); }
  std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) override {
    return store_->GetString(key, std::move(defaultValue));
  }
  bool HasKey(std::string_view key) override { return store_->HasKey(key); }
  void DeleteKey(std::string_view key) override { store_->DeleteKey(key); }
  void DeleteAll() override { store_->DeleteAll(); }
  bool Save() override { return store_->Save(); }

  platform::PrefsStore& Store() { return *store_; }

 private:
  std::unique_ptr<platform::PrefsStore> store_;
};

}  // namespace HVEngine
