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

namespace {
/// A control call's JSON answer, pumped on its own client; none when refused or unanswered in 15 s.
std::optional<platform::Json> Answer(platform::HttpClient& client, platform::HttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!request.IsDone()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (request.State() != platform::HttpState::Finished || request.Status() != 200) return std::nullopt;
  return platform::ParseJsonText(request.Body());
}
}  // namespace

std::optional<platform::Json> LocalGameServer::ControlGet(const std::string& nameAndQuery) const {
  if (!Running()) return std::nullopt;
  // Its own client, pumped here: control calls never mix with the engine's traffic.
  platform::HttpClient client;
  const std::shared_ptr<platform::HttpRequest> request = client.Get(BaseURL() + "_control/" + nameAndQuery);
  return Answer(client, *request);
}

std::optional<platform::Json> LocalGameServer::ControlPost(const std::string& name, const platform::Json& body) const {
  if (!Running()) return std::nullopt;
  platform::HttpClient client;
  // The control API reads a raw JSON body; "?form=1" takes it as the one field "json".
  platform::Form form;
  form.Add("json", platform::DumpJson(body));
  const std::shared_ptr<platform::HttpRequest> request = client.Post(BaseURL() + "_control/" + name + "?form=1", form);
  return Answer(client, *request);
}

std::optional<double> LocalGameServer::PlayerBalance(const std::string& playerID) const {
  const std::optional<platform::Json> view = ControlGet("ledger?player_id=" + playerID);
  if (!view || !view->contains("ledger") || !(*view)["ledger"].contains("balance")) return std::nullopt;
  return (*view)["ledger"]["balance"].get<double>();
}

}  // namespace app
