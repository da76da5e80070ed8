#include "app/LocalGameServer.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

namespace app {

LocalGameServer::LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed,
                                 double timestampSlack, const std::string& stateDir, bool featureFirst) {
  std::vector<std::string> args{python, script, "--port", "0", "--seed", std::to_string(seed)};
  if (timestampSlack > 0) {
    args.push_back("--timestamp-slack");
    args.push_back(std::to_string(static_cast<long long>(timestampSlack)));
  }
  if (!stateDir.empty()) {
    args.push_back("--state-dir");
    args.push_back(stateDir);
  }
  if (featureFirst) args.push_back("--feature-first");
  // The player meets the server's own news: level-ups, jackpots, the welcome.
  args.push_back("--news");
  // Friends for the player panel: their rankings, gifts and pictures.
  args.insert(args.end(), {"--friends", std::to_string(kFriends)});
  if (!process_.Start(args)) return;
  const std::string line = process_.ReadLine(std::chrono::seconds(20));
  const std::size_t colon = line.rfind(':');
  if (line.starts_with("listening ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

std::string LocalGameServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::optional<platform::Json> LocalGameServer::ControlGet(const std::string& nameAndQuery) const {
  if (!Running()) return std::nullopt;
  // Its own client, pumped here: control calls never mix with the engine's traffic.
  platform::HttpClient client;
  const std::shared_ptr<platform::HttpRequest> request = client.Get(BaseURL() + "_control/" + nameAndQuery);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!request->IsDone()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (request->State() != platform::HttpState::Finished || request->Status() != 200) return std::nullopt;
  return platform::ParseJsonText(request->Body());
}

std::optional<double> LocalGameServer::PlayerBalance(const std::string& playerID) const {
  const std::optional<platform::Json> view = ControlGet("ledger?player_id=" + playerID);
  if (!view || !view->contains("ledger") || !(*view)["ledger"].contains("balance")) return std::nullopt;
  return (*view)["ledger"]["balance"].get<double>();
}

}  // namespace app
