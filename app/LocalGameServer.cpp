#include "app/LocalGameServer.h"

#include <chrono>
#include <cstdlib>
#include <vector>

namespace app {

LocalGameServer::LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed,
                                 double timestampSlack, const std::string& stateDir) {
  std::vector<std::string> args{python, script, "--port", "0", "--seed", std::to_string(seed)};
  if (timestampSlack > 0) {
    args.push_back("--timestamp-slack");
    args.push_back(std::to_string(static_cast<long long>(timestampSlack)));
  }
  if (!stateDir.empty()) {
    args.push_back("--state-dir");
    args.push_back(stateDir);
  }
  if (!process_.Start(args)) return;
  const std::string line = process_.ReadLine(std::chrono::seconds(20));
  const std::size_t colon = line.rfind(':');
  if (line.starts_with("listening ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

std::string LocalGameServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace app
