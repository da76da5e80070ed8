#pragma once
// The device's identity, made once per installation and kept in the
// preferences; the device login sends it to the server. As a component it
// shows the id in the label on its object, so a screen can display it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace HVEngine {

class HVDeviceID : public platform::Component {
  HV_COMPONENT(HVDeviceID, platform::Component)

 public:
  static constexpr std::string_view udid_key = "UniqueDeviceIdentifier";
  /// The 62 characters an id is made of.
  static constexpr std::string_view sampleString = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  /// The device id once known.
  static std::optional<std::string> udid;
  HV_STATICS(HVDeviceID);

  /// The id; read from the store, or made and saved, when not yet known.
  static std::string DeviceIDValue();
  static void UpdateUDID();
  /// A new id: "GO-" and 48 characters of sampleString, each equally likely.
  static std::string GenerateUDID();
  /// Stores the known id under udid_key and saves; nothing when none is known.
  static void SaveDeviceID();

 protected:
  /// Writes the id into the label on the same object, when there is one.
  void Start() override;
};

}  // namespace HVEngine
