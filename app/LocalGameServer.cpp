#include "app/LocalGameServer.h"

#include <chrono>
#include <cstdlib>

namespace app {

LocalGameServer::LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed) {
  if (!process_.Start({python, script, "--port", "0", "--seed", std::to_string(seed)})) return;
  const std::string line = process_.ReadLine(std::chrono::seconds(20));
  const std::size_t colon = line.rfind(':');
  if (line.starts_with("listening ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

std::string LocalGameServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace app
