#pragma once
// The runner's stand-in for the player at start-up: reads, then accepts the
// agreement and closes the tutorial and the social-login invitation, as a
// first-time player would, so a headless run reaches the lobby.
#include "app/Driver.h"
#include "platform/core/Core.h"

namespace slotclient {

class StartupPlayer : public Driver {
 public:
  void Step() override;

 private:
  /// The dialogs already answered: a release may take frames to finish.
  platform::Handle<platform::Component> eula_, tutorial_, invitation_;
  /// The screen being read and since when (game seconds).
  platform::Handle<platform::Component> seen_;
  double seenAt_ = 0;
  /// True once `screen` has been up for the reading time.
  bool Read(platform::Component* screen);
};

}  // namespace slotclient
