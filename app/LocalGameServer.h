#pragma once
// The local game server (tools/gameserver) as a child of the runner: started
// on an ephemeral loopback port, stopped with the runner.
#include <string>

#include <sys/types.h>

namespace app {

class LocalGameServer {
 public:
  /// Starts `python3 server.py --port 0 [--seed N]`; Running() tells whether it answered.
  LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed);
  ~LocalGameServer();
  LocalGameServer(const LocalGameServer&) = delete;
  LocalGameServer& operator=(const LocalGameServer&) = delete;

  bool Running() const { return port_ > 0; }
  /// "http://127.0.0.1:<port>/".
  std::string BaseURL() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace app
