#pragma once
// What the runner says of its server calls: the call counts at the end and,
// with `calls`, each call sent and how it ended, the heartbeat's ticks
// numbered. Paths only: never a form, a query or a body.
#include <string>
#include <string_view>

#include "app/Driver.h"
#include "platform/net/HttpClient.h"

namespace slotclient {

class TrafficReport : public Driver {
 public:
  static constexpr std::string_view kTickPath = "a/tick.php";

  /// `calls`: a line per call sent and per call ended.
  explicit TrafficReport(bool calls = false) : calls_(calls) {}
  ~TrafficReport() override { Uninstall(); }

  /// Reports the engine's HTTP client until Uninstall (or destruction).
  void Install();
  void Uninstall();
  /// Says the summary.
  void Report() override;

  int callsSent = 0, callsAnswered = 0;
  int ticksSent = 0;

  /// "calls: 9 sent, 9 answered (HTTP 200)", then the shipped files read, if any
  std::string Summary() const;

  /// One transfer event; public so that tests can feed it.
  void On(const platform::HttpTraffic& traffic);

 private:
  bool calls_;
  bool installed_ = false;
  /// Shipped files (file:// addresses) read through the same client: counted apart from the server's calls.
  int filesAsked_ = 0, filesRead_ = 0;
};

}  // namespace slotclient
