#include "games/zephyrlamp/Gameplay.h"

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/HVNetwork.h"
#include "games/zephyrlamp/FeatureDialog.h"
#include "platform/core/Log.h"
#include "engine/core/HVSharedData.h"

namespace HVGS::Zephyrlamp {

using HVEngine::Gameplay::BaseGameNetwork;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }
}  // namespace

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
    platform::LogError("Zephyrlamp: no game network for the feature; it starts at once");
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
    platform::LogError("Zephyrlamp: no free-games reelset at list position 1");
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
    platform::LogWarning("Zephyrlamp: the extra-spins pop-up has no child for " + platform::Quoted(text));
    return;
  }
  value->SetActive(true);
}

}  // namespace HVGS::Zephyrlamp

namespace HVGS::Zephyrlamp {

void ZLFreeGamesLabel::Describe(platform::TypeBuilder<ZLFreeGamesLabel>& t) {
  t.Field("multiLabel", &ZLFreeGamesLabel::multiLabel).Field("newLabel", &ZLFreeGamesLabel::newLabel);
}

std::string ZLFreeGamesLabel::Description(int games, bool capitals) {
  std::string text = capitals ? "FREE SPIN" : "Free Spin";
  if (games != 1) text += capitals ? "S" : "s";
  return text + (capitals ? " REMAINING" : " Remaining");
}

void ZLFreeGamesLabel::UpdateLabelText() {
  if (!label.Get()) UpdateLabel();
  platform::Label* l = label.Get();
  platform::Label* description = newLabel.Get();
  if (extraGames > 0 && showExtraGames) {
    std::string text = std::to_string(extraGames);
    if (extraGamesDialog.Get() && !extraGamesInstance.Get()) StartTask(GetExtraGamesDialog(text));
    if (l) l->SetText(std::move(text));
    if (appendDescription && description)
      description->SetText(useCapitals ? "EXTRA FREE GAMES WON" : "Extra Free Games Won");
  } else {
    if (platform::GameObject* popup = extraGamesInstance.Get()) {
      SafeDestroy(popup);
      extraGamesInstance = nullptr;
    }
    if (l) l->SetText(std::to_string(HVEngine::HVSharedData::freeGames));
    if (appendDescription && description)
      description->SetText(Description(HVEngine::HVSharedData::freeGames, useCapitals));
  }
  if (platform::Label* multi = multiLabel.Get())
    multi->SetText("x" + std::to_string(GameNetworkVIP::featureMultiplier));
}

}  // namespace HVGS::Zephyrlamp
