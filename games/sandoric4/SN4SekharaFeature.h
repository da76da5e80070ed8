#pragma once
// Sandoric4's falcon pick at the end of the free games: the player taps one
// of the falcons, which reveals the coins of the Sekhara bonus that the
// server credited with the last free spin and adds them to the win; 5 s
// later the pick ends the feature (the controller's second end call) and
// goes. Closed without a pick, it adds the coins all the same, so the shown
// win never drops what the server paid; it closes once however it is
// closed. A pick screen a player can drive; the coins it shows are reported
// beside the server's. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"

namespace HVGS::Sandoric4 {

class SN4SekharaFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(SN4SekharaFeature, "HVGS.Sandoric4.SN4SekharaFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SN4SekharaFeature>& t);
  static constexpr float kCloseDelay = 5;

  /// Coins the pick pays; the network sets them.
  static inline int credits = 0;
  /// The coins of this feature are in the win (a pick, a close without one, or no screen).
  static inline bool creditsPaid = false;
  HV_STATICS(SN4SekharaFeature);
  /// Adds the credits to the player's win once per feature, as a pick does.
  static void PayCredits();

  bool canSelect = false;

  void TransitionCompleted() override;
  void ActivateHotspots();
  /// The close button: the coins are added as a pick would, then Close(5).
  void CloseDialog();
  /// Once: waits, runs the controller's second end call, releases the pick.
  void Close(float delay);
  /// A falcon was tapped: the reveal at `falcon`, the coins, the close.
  void ShowResult(platform::GameObject& falcon);

  // ---- the pick port ------------------------------------------------------------------
  std::string PickName() const override { return "falcon pick"; }
  bool PickOpen() const override { return canSelect && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task CloseLater(float delay);
  HVEngine::Gameplay::PickReport report_;
  bool closing_ = false;
};

/// One falcon: a tap picks it. Its siblings are the other falcons.
class SN4FalconSelection : public platform::Component {
  HV_COMPONENT_NAMED(SN4FalconSelection, "HVGS.Sandoric4.SN4FalconSelection", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SN4FalconSelection>& t);
  void OnClick();
  void ShowResult();
};

}  // namespace HVGS::Sandoric4
