#pragma once
// The data of the key login and of the social-network token post: the player
// and the login key to store. The key is a secret: never logged.
#include <optional>
#include <string>

namespace HVEngine::Network {

struct DeviceKeyData {
  struct DevicePlayerKey {
    std::optional<std::string> player_id;
    std::optional<std::string> device_player_key;
    template <class F>
    void Fields(F&& f) {
      f("player_id", player_id);
      f("device_player_key", device_player_key);
    }
  };
  std::optional<DevicePlayerKey> auth;
  template <class F>
  void Fields(F&& f) {
    f("auth", auth);
  }
};

}  // namespace HVEngine::Network
