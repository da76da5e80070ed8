#pragma once
// The device's identity, made once per installation and kept in the
// preferences; the device login sends it to the server.
#include <optional>
#include <string>
#include <string_view>

namespace HVEngine {

class HVDeviceID {
 public:
  static constexpr std::string_view udid_key = "UniqueDeviceIdentifier";
  /// The 62 characters an id is made of.
  static constexpr std::string_view sampleString = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  /// The device id once known.
  static std::optional<std::string> udid;

  /// The id; read from the store, or made and saved, when not yet known.
  static std::string DeviceIDValue();
  static void UpdateUDID();
  /// A new id: "GO-" and 48 characters of sampleString, each equally likely.
  static std::string GenerateUDID();
  /// Stores the known id under udid_key and saves; nothing when none is known.
  static void SaveDeviceID();
};

}  // namespace HVEngine
