#pragma once
// The runner's eye on the other pop-ups: says each dialog or modal pop-up of
// the client that the pop-up driver does not watch (a game's feature dialogs,
// the shop, the panel...) as it shows and as it closes, by its class, in the
// same words as the pop-up driver (`popup: X shown`, `popup: X closed`), so
// the player's story holds every pop-up a player would see, each said once.
#include <vector>

#include "app/Driver.h"
#include "engine/core/HVComponent.h"

namespace slotclient {

class PopupDriver;

class PopupReport : public Driver {
 public:
  /// `watched`: the pop-up driver, which says its own pop-ups; none: every pop-up is said here.
  explicit PopupReport(const PopupDriver* watched = nullptr) : watched_(watched) {}
  void Step() override;

 private:
  struct Open {
    platform::Handle<HVEngine::HVComponent> handle;
    std::string name;
  };
  const PopupDriver* watched_;
  /// The pop-ups said open in the last frame.
  std::vector<Open> open_;
};

}  // namespace slotclient
