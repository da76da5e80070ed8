/*
 * Supplies one lasting device id. DeviceIDValue answers from the static udid and goes through
 * UpdateUDID when that is unset or empty. UpdateUDID takes the id from the preferences, or has
 * GenerateUDID make one and saves it at once, so that the next run finds the same id. Start takes
 * the same path before it writes the label.
 */
#include "engine/core/HVDeviceID.h"

#include <array>
#include <random>

#include "engine/core/HVPlayerPrefs.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/data/Digest.h"
#include "platform/ui/Label.h"

namespace HVEngine {

std::optional<std::string> HVDeviceID::udid;

std::string HVDeviceID::DeviceIDValue() {
  if (!udid || udid->empty()) UpdateUDID();
  return udid.value_or(std::string());
}

void HVDeviceID::UpdateUDID() {
  // A value of another kind under the key is no id: a new one replaces it.
  std::optional<std::string> stored;
  if (HVPlayerPrefs::HasKey(udid_key)) stored = HVPlayerPrefs::GetString(udid_key);
  if (stored) {
    udid = std::move(stored);
    return;
  }
  udid = GenerateUDID();
  HVPlayerPrefs::SetString(udid_key, *udid);
  HVPlayerPrefs::Save();
}

std::string HVDeviceID::GenerateUDID() {
  constexpr std::size_t kLength = 48;
  // 248 is the largest multiple of 62 not above 256: bytes from 248 on are
  // dropped so that every character is equally likely.
  constexpr unsigned kLimit = 248;
  std::string id = "GO-";
  id.reserve(3 + kLength);
  std::array<unsigned char, 64> bytes{};
  std::random_device fallback;
  // Once false it stays false for this id, so the error is logged a single time and later rounds
  // go straight to the fallback.
  bool secure = true;
  while (id.size() < 3 + kLength) {
    if (secure && !platform::SecureRandomBytes(bytes.data(), bytes.size())) {
      secure = false;
      platform::LogError("device id made from the system's random device instead");
    }
    if (!secure)
      for (auto& b : bytes) b = static_cast<unsigned char>(fallback());
    for (unsigned char b : bytes) {
      if (b >= kLimit) continue;
      // Since 248 is 4 times 62, each index is reached by 4 byte values; byte 247, the highest
      // kept, gives 247 % 62 = 61, the last character.
      id += sampleString[b % sampleString.size()];
      if (id.size() == 3 + kLength) break;
    }
  }
  return id;
}

void HVDeviceID::SaveDeviceID() {
  if (!udid || udid->empty()) return;
  HVPlayerPrefs::SetString(udid_key, *udid);
  HVPlayerPrefs::Save();
}

void HVDeviceID::Start() {
  const std::string id = DeviceIDValue();
  if (auto* label = GetGameObject().GetComponent<platform::Label>()) label->SetText(id);
}

void HVDeviceID::ResetStatics() { udid.reset(); }

}  // namespace HVEngine
