#pragma once
// The runner's log-in: waits for the player to be logged in, says who they are
// (id, balance, level), reports each dialog and common-asset bundle the
// server's catalogue lists once it has loaded, and at the end the heartbeat's
// ticks. Fails when the player never logged in, no tick was answered once one
// was due, or (against the local game server, which lists both) the shared
// bundles did not load.
#include <set>
#include <string>

#include "app/Driver.h"

namespace slotclient {

class LoginDriver : public Driver {
 public:
  /// `seconds`: the run's game time, for the reason of a failure.
  /// `localServer`: the server is ours, which lists the shared bundles.
  LoginDriver(double seconds, bool localServer) : seconds_(seconds), localServer_(localServer) {}

  void Step() override;
  void Report() override;

  /// The player is logged in and the network has finished its start-up.
  static bool PlayerReady();
  bool LoggedIn() const { return loggedIn_; }

 private:
  void WatchBundles();

  double seconds_;
  bool localServer_;
  bool loggedIn_ = false;
  double loggedInAt_ = 0;  ///< unscaled game time of the first login
  std::set<std::string> bundlesLoaded_;
};

}  // namespace slotclient
