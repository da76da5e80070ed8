#pragma once
// The local game server (tools/gameserver) as a child of the runner: started
// on an ephemeral loopback port, stopped with the runner.
#include <optional>
#include <string>

#include "platform/core/ChildProcess.h"
#include "platform/data/Json.h"

namespace app {

class LocalGameServer {
 public:
  /// Friends the server seeds for the player panel (the first gifts each new player).
  static constexpr int kFriends = 6;
  /// Starts `python3 server.py --port 0 --seed N`; Running() tells whether it answered.
  /// `timestampSlack` above 0: how far (s) a post's timestamp may be off the
  /// server's clock, for a client on virtual time that runs ahead of it.
  /// `stateDir` not empty: the server keeps its players and their games there
  /// (an open feature among them), so a later run with the same folder goes on.
  /// `featureFirst`: each player's first paid spin of each game lands on the
  /// game file's trigger stops (the server's --feature-first).
  LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed,
                  double timestampSlack = 0, const std::string& stateDir = {}, bool featureFirst = false);

  bool Running() const { return port_ > 0; }
  /// "http://127.0.0.1:<port>/".
  std::string BaseURL() const;
  /// GET /_control/<nameAndQuery> (for instance "ledger?player_id=7") on a
  /// client of its own, waited for here; the answer, or none on any failure.
  /// Control calls are the test side of the server, never client requests.
  std::optional<platform::Json> ControlGet(const std::string& nameAndQuery) const;
  /// POST /_control/<name> with a JSON body (for instance "race" {"time_end": t}), waited for
  /// the same way; the answer, or none when refused or unanswered.
  std::optional<platform::Json> ControlPost(const std::string& name, const platform::Json& body) const;
  /// The player's balance by the server's ledger; none when it cannot be read.
  std::optional<double> PlayerBalance(const std::string& playerID) const;

 private:
  platform::ChildProcess process_;
  int port_ = 0;
};

}  // namespace app
