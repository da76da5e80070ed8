#pragma once
// What the runner says of its server calls: each call sent and how it ended,
// the heartbeat's ticks numbered, and the call counts at the end. Paths
// only: never a form, a query or a body.
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace slotclient {

class TrafficReport {
 public:
  static constexpr std::string_view kTickPath = "a/tick.php";

  /// Reports the engine's HTTP client until Uninstall (or destruction).
  void Install();
  void Uninstall();
  ~TrafficReport() { Uninstall(); }

  int callsSent = 0, callsAnswered = 0;
  int ticksSent = 0;

  /// "calls: 9 sent, 9 answered (HTTP 200)"
  std::string Summary() const;

  /// One transfer event; public so that tests can feed it.
  void On(const platform::HttpTraffic& traffic);

 private:
  bool installed_ = false;
};

}  // namespace slotclient
