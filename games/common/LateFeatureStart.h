#pragma once
// The delayed feature start of the games whose free games play on the
// second reelset after a dialog: once the feature is won the spin button is
// blocked, the feature dialog opens and the network's feature step runs;
// once the dialog is gone the free games start on the second reelset (its
// strips applied, the button let go, spin pressed). A feature resumed from
// its start presses spin once no modal dialog is left. A game derives its
// controller from it with its dialog's type; its network names the game for
// the logs (`kGame`) and the free games' place in the reelset list
// (`kFeatureReelset`). Main thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/HVNetwork.h"
#include "platform/core/Log.h"

namespace HVGS {

template <class Screens, class Network, class Dialog>
class LateFeatureGameplay : public HVEngine::Gameplay::DefaultGameplay<Screens, Network> {
  using Base = HVEngine::Gameplay::DefaultGameplay<Screens, Network>;
  HV_GENERIC_COMPONENT(LateFeatureGameplay, 3, Base)

 public:
  static constexpr const char* kBlockSpin = "BlockSpin";

  /// The spin button's blocker while the dialog is up: always blocked.
  static bool BlockSpin() { return true; }
  /// Lets the spin button go again.
  void AllowSpin() {
    if (HVEngine::Gameplay::DefaultSpinReelset* button = SpinButton()) button->UnregisterStateUpdater(kBlockSpin);
  }

  platform::Task DelayFeature(bool initFeature) override {
    using HVEngine::Gameplay::BaseGameNetwork;
    if (this->initFeatureDelay > 0) co_await platform::Seconds(this->initFeatureDelay);
    // The button stays off until the free games start.
    if (HVEngine::Gameplay::DefaultSpinReelset* button = SpinButton())
      button->RegisterStateUpdater(kBlockSpin, &LateFeatureGameplay::BlockSpin, true);
    this->AddFeatureDialog();
    BaseGameNetwork::featureSpinID = this->spinID;
    const platform::Handle<LateFeatureGameplay> self(this);
    auto start = [self, initFeature] {
      if (LateFeatureGameplay* g = self.Get()) {
        g->forceFeature = true;
        g->InitializeFeature(initFeature);
      }
    };
    // The scene's network, whichever of the game's classes it is.
    if (auto* net = dynamic_cast<BaseGameNetwork*>(HVEngine::Network::HVNetwork::Instance())) {
      this->StartTask(net->AddFeature(start));
    } else {
      platform::LogError(std::string(Network::kGame) + ": no game network for the feature; it starts at once");
      start();
    }
  }
  /// Waits for the dialog to go, then starts the free games on the second reelset.
  void StartFeature() override { this->StartTask(StartWhenDialogGone(), "StartWhenDialogGone"); }
  /// The base's, then a spin press once no modal dialog is left.
  void ResumeFeatureFromStart() override {
    Base::ResumeFeatureFromStart();
    this->ExecutePendingModal([] {
      if (HVEngine::Gameplay::DefaultSpinReelset* button = SpinButton()) button->Spin();
    });
  }

 private:
  static HVEngine::Gameplay::DefaultSpinReelset* SpinButton() {
    return HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false);
  }

  platform::Task StartWhenDialogGone() {
    while (HVEngine::HVComponent::InstanceExists<Dialog>()) co_await platform::NextFrame();
    this->SetLabelContent(true);
    this->SetObjectsState(true);
    using Reelsets = std::vector<HVEngine::Reelsets::Reelset*>;
    const Reelsets all = this->GetAllReelsets ? this->GetAllReelsets() : Reelsets{};
    constexpr auto kAt = static_cast<std::size_t>(Network::kFeatureReelset);
    if (all.size() > kAt && all[kAt])
      HVEngine::Gameplay::BaseGameNetwork::ApplyNextReelIDs(*all[kAt]);
    else
      platform::LogError(std::string(Network::kGame) + ": no free-games reelset at list position " +
                         std::to_string(Network::kFeatureReelset));
    this->SetBlockModal(false);
    AllowSpin();
    if (HVEngine::Gameplay::DefaultSpinReelset* button = SpinButton()) {
      button->Activate(true);
      button->Spin();
    }
  }
};

}  // namespace HVGS
