#pragma once
// Runs http_fixture.py on a loopback port for the life of the object, and the
// polling helper the tests wait with.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/net/HttpClient.h"

namespace nettest {

class LocalServer {
 public:
  /// extraArgs: e.g. {"--tls", cert, key} or {"--files", dir}.
  explicit LocalServer(const std::vector<std::string>& extraArgs = {});
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  /// "http://127.0.0.1:<port>" (or https) followed by path.
  std::string Url(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;  ///< write end of the server's stdin
  int port_ = 0;
  bool tls_ = false;
};

/// A loopback port nothing listens on (bound, then released).
int ClosedPort();

/// Pumps until done() or the limit passes; false when the limit passed.
bool PumpUntil(platform::HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

/// Pumps until the request has ended.
bool PumpUntilDone(platform::HttpClient& client, const platform::HttpRequest& request);

}  // namespace nettest
