/*
 * Static preference calls are routed to one replaceable store object, created on demand. The
 * default object holds a platform store and passes each call on to it.
 */
#include "engine/core/HVPlayerPrefs.h"

#include "engine/core/HVDeviceID.h"

namespace HVEngine {

std::unique_ptr<HVPlayerPrefs::IPlayerPrefs> HVPlayerPrefs::instance;

HVPlayerPrefs::IPlayerPrefs& HVPlayerPrefs::Instance() {
  // Made on first use rather than at start-up, so an object assigned to instance beforehand is
  // kept and the file store is not opened.
  if (!instance) instance = std::make_unique<HVPlayerPrefsBase>();
  return *instance;
}

void HVPlayerPrefs::SetInt(std::string_view key, int value) { Instance().SetInt(key, value); }
void HVPlayerPrefs::SetFloat(std::string_view key, float value) { Instance().SetFloat(key, value); }
void HVPlayerPrefs::SetString(std::string_view key, std::string_view value) { Instance().SetString(key, value); }
int HVPlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Instance().GetInt(key, defaultValue); }
float HVPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Instance().GetFloat(key, defaultValue);
}
std::optional<std::string> HVPlayerPrefs::GetString(std::string_view key, std::optional<std::string> defaultValue) {
  return Instance().GetString(key, std::move(defaultValue));
}
bool HVPlayerPrefs::HasKey(std::string_view key) { return Instance().HasKey(key); }
void HVPlayerPrefs::DeleteKey(std::string_view key) { Instance().DeleteKey(key); }

void HVPlayerPrefs::DeleteAll() {
  Instance().DeleteAll();
  // Must follow the wipe: in the other order the id would be deleted with the remaining keys.
  HVDeviceID::SaveDeviceID();
}

bool HVPlayerPrefs::Save() { return Instance().Save(); }

HVPlayerPrefsBase::HVPlayerPrefsBase() : store_(platform::OpenPrefsStore(platform::AppDataFolder())) {}

// A null store is replaced by a memory store, because the forwarding methods dereference store_
// without a test.
HVPlayerPrefsBase::HVPlayerPrefsBase(std::unique_ptr<platform::PrefsStore> store)
    : store_(store ? std::move(store) : std::make_unique<platform::MemoryPrefsStore>()) {}

}  // namespace HVEngine
