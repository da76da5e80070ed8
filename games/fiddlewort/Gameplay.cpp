#include "games/fiddlewort/Gameplay.h"

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/HVNetwork.h"
#include "games/fiddlewort/FeatureDialog.h"
#include "platform/core/Log.h"

namespace HVGS::Fiddlewort {

using HVEngine::Gameplay::BaseGameNetwork;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }
}  // namespace

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("luckyFeatureObjects", &Gameplay::luckyFeatureObjects);
}

void Gameplay::AllowSpin() {
  if (DefaultSpinReelset* button = SpinButton()) button->UnregisterStateUpdater(kBlockSpin);
}

platform::Task Gameplay::DelayFeature(bool initFeature) {
  if (initFeatureDelay > 0) co_await platform::Seconds(initFeatureDelay);
  // The button stays off until the free games start.
  if (DefaultSpinReelset* button = SpinButton()) button->RegisterStateUpdater(kBlockSpin, &Gameplay::BlockSpin, true);
  AddFeatureDialog();
  BaseGameNetwork::featureSpinID = spinID;
  const platform::Handle<Gameplay> self(this);
  auto start = [self, initFeature] {
    if (Gameplay* g = self.Get()) {
      g->forceFeature = true;
      g->InitializeFeature(initFeature);
    }
  };
  // The scene's network, whichever of the two classes it is.
  if (auto* net = dynamic_cast<BaseGameNetwork*>(HVEngine::Network::HVNetwork::Instance())) {
    StartTask(net->AddFeature(start));
  } else {
    platform::LogError("Fiddlewort: no game network for the feature; it starts at once");
    start();
  }
}

void Gameplay::StartFeature() { StartTask(StartWhenDialogGone(), "StartWhenDialogGone"); }

platform::Task Gameplay::StartWhenDialogGone() {
  while (InstanceExists<FeatureDialog>()) co_await platform::NextFrame();
  SetLabelContent(true);
  SetObjectsState(true);
  const std::vector<Reelset*> all = GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{};
  if (all.size() > static_cast<std::size_t>(GameNetworkVIP::kFeatureReelset) && all[GameNetworkVIP::kFeatureReelset])
    BaseGameNetwork::ApplyNextReelIDs(*all[GameNetworkVIP::kFeatureReelset]);
  else
    platform::LogError("Fiddlewort: no free-games reelset at list position 1");
  SetBlockModal(false);
  AllowSpin();
  if (DefaultSpinReelset* button = SpinButton()) {
    button->Activate(true);
    button->Spin();
  }
}

void Gameplay::ResumeFeatureFromStart() {
  GameplayBase::ResumeFeatureFromStart();
  ExecutePendingModal([] {
    if (DefaultSpinReelset* button = SpinButton()) button->Spin();
  });
}

void ExtraSpinsWon::ShowExtraGames(std::string text) {
  platform::Transform& t = GetGameObject().GetTransform();
  platform::GameObject* content = t.ChildCount() > 0 ? &t.GetChild(0)->GetGameObject() : nullptr;
  platform::GameObject* value = content ? content->FindChild(text + "_value") : nullptr;
  if (!value) {
    platform::LogWarning("Fiddlewort: the extra-spins pop-up has no child for " + platform::Quoted(text));
    return;
  }
  value->SetActive(true);
}

}  // namespace HVGS::Fiddlewort
