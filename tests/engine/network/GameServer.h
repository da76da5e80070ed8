#pragma once
// The local game server (tools/gameserver) as a test fixture: started on an
// ephemeral loopback port for the life of the object, optionally over HTTPS
// with a certificate made for the run; its control API for the test side.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ChildProcess.h"
#include "platform/data/Json.h"

namespace gametest {

class GameServer {
 public:
  struct Options {
    bool tls = false;
    std::vector<std::string> extraArgs;  ///< more server options, e.g. {"--seed", "1"}
  };
  GameServer() : GameServer(Options{}) {}
  explicit GameServer(const Options& options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  /// "http://127.0.0.1:<port>/" (https with TLS): the client's base URL.
  std::string BaseURL() const;
  /// The certificate of a TLS server (a client trusts it as its CA); empty without TLS.
  const std::string& CertFile() const { return cert_; }

  /// POST /_control/<name> with a JSON body; the answer, or null on any failure.
  std::optional<platform::Json> Control(const std::string& name, const platform::Json& body = platform::Json::object());
  /// GET /_control/<name>.
  std::optional<platform::Json> ControlGet(const std::string& name);
  /// The request log entries (GET /_control/log).
  std::vector<platform::Json> Log();
  /// Log entries of one path, in order.
  std::vector<platform::Json> Log(const std::string& path);
  bool ClearLog() { return Control("log/clear").has_value(); }
  /// {"kind":...} per the server's fault API.
  bool Fault(const platform::Json& fault) { return Control("fault", fault).has_value(); }

 private:
  std::optional<platform::Json> Call(bool post, const std::string& name, const platform::Json* body);

  platform::ChildProcess process_;
  int port_ = 0;
  bool tls_ = false;
  std::string dir_;  ///< temporary folder of the certificate
  std::string cert_;
};

/// Frames of 1/60 s of virtual time, each after a short real pause so that
/// loopback HTTP can make progress, until pred holds; false after `seconds`
/// of real time.
bool RunFramesUntil(const std::function<bool()>& pred, double seconds = 20);

}  // namespace gametest
