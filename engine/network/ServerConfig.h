#pragma once
// The server-config answer: not the envelope, but {"data":{"config": T}}
// where T is a JSON text of its own holding the server list.
#include <optional>
#include <string>

#include "platform/data/Json.h"

namespace HVEngine::Network {

struct ServerConfig {
  std::optional<std::string> lobby_scene;  ///< not read
  /// Base URLs of the game servers (HTTPS, ending in "/"), in document order.
  std::optional<platform::OrderedMap<std::string>> servers;
  template <class F>
  void Fields(F&& f) {
    f("lobby_scene", lobby_scene);
    f("servers", servers);
  }
};

struct ServerConfigResponse {
  struct ServerConfigData {
    std::optional<std::string> config;  ///< a ServerConfig as JSON text
    template <class F>
    void Fields(F&& f) {
      f("config", config);
    }
  };
  std::optional<ServerConfigData> data;
  template <class F>
  void Fields(F&& f) {
    f("data", data);
  }
};

}  // namespace HVEngine::Network
