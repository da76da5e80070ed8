/*
 * Runs a one-tap pick that pays an amount fixed before the tap. SN4FalconSelection::OnClick locks
 * the falcons and hands the tapped object to the screen, which shows the credits there, pays them,
 * reports them against the server's figure and starts the delayed close. CloseDialog does the same
 * without the reveal. Two latches absorb repeats: creditsPaid, a static that PayCredits can use
 * without a screen, and closing_, which belongs to one instance.
 */
#include "games/sandoric4/SN4SekharaFeature.h"

#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "games/sandoric4/SN4Gameplay.h"
#include "games/sandoric4/SN4Network.h"
#include "platform/core/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Label.h"

namespace HVGS::Sandoric4 {

void SN4SekharaFeature::ResetStatics() {
  credits = 0;
  creditsPaid = false;
}

void SN4SekharaFeature::Describe(platform::TypeBuilder<SN4SekharaFeature>& t) {
  t.Attribute(HVEngine::HV2DAttribute{false});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Message("ActivateHotspots", &SN4SekharaFeature::ActivateHotspots)
      .Message("CloseDialog", &SN4SekharaFeature::CloseDialog);
}

// The flag goes up before the win changes, so repeated calls add nothing: a win of 500 with 200
// credits becomes 700 and stays there until Start or ResetStatics lowers the flag.
void SN4SekharaFeature::PayCredits() {
  if (creditsPaid) return;
  creditsPaid = true;
  playerWin.SetValue(playerWin.Value() + credits);
  pendingWin = 0;
  playerBalance.NotifyListeners();
}

void SN4SekharaFeature::Start() {
  HVComponent::Start();
  creditsPaid = false;
  HVEngine::Gameplay::PickScreens::Register(this);
  // With a transition the falcons stay locked until TransitionCompleted or the ActivateHotspots
  // message.
  if (!usingTransition) canSelect = true;
}

void SN4SekharaFeature::TransitionCompleted() {
  HVComponent::TransitionCompleted();
  canSelect = true;
}

void SN4SekharaFeature::ActivateHotspots() { canSelect = true; }

void SN4SekharaFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
  // The controller may already be gone when the scene is torn down, so the lookup may yield null.
  if (auto* game = GetInstance<SN4Gameplay>(false)) game->PlaySekhCompleted();
}

std::vector<platform::GameObject*> SN4SekharaFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (auto* falcon : GetGameObject().GetComponentsInChildren<SN4FalconSelection>()) {
    // A falcon counts while its collider is enabled; OnClick disables them, which empties this
    // list and makes PickOpen false.
    auto* collider = falcon->GetGameObject().GetComponent<platform::Collider>();
    if (collider && collider->Enabled() && platform::Input::CanReceive(falcon->GetGameObject()))
      out.push_back(&falcon->GetGameObject());
  }
  return out;
}

void SN4SekharaFeature::ShowResult(platform::GameObject& falcon) {
  if (auto* source = GetGameObject().GetComponent<platform::AudioSource>())
    if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && source->Clip())
      m->PlaySound(source->Clip(), source->Loop(), true, nullptr, 1);
  platform::GameObject* parent = falcon.Parent();
  std::string shown;
  if (platform::GameObject* won = parent ? parent->FindChild("ResultWon") : nullptr) {
    won->SetActive(true);
    // ResultWon and the falcon share a parent, so the local position carries over unchanged.
    won->GetTransform().SetLocalPosition(falcon.GetTransform().LocalPosition());
    if (platform::GameObject* amount = won->FindChild("Amount"))
      if (auto* label = amount->GetComponent<platform::Label>()) {
        label->SetText(std::to_string(credits));
        shown = label->Text();
      }
  }
  PayCredits();
  const std::optional<double> server = SN4Network::serverCoins;
  const auto coins = [](double v) { return HVEngine::FormatExtensions::FormatNumber(v, true); };
  report_.lines.push_back("falcon " + (shown.empty() ? std::string("?") : coins(static_cast<double>(credits))) +
                          " (server " + (server ? coins(*server) : std::string("none")) + ")");
  // The server value is cut to whole coins before the text comparison: 150.0 matches a label of
  // 150. No server value counts as 0, and a missing label fails either way.
  if (shown != std::to_string(static_cast<long long>(server ? std::trunc(*server) : 0)))
    report_.failures.push_back("the falcon shows " + (shown.empty() ? std::string("nothing") : shown) +
                               ", the server credited " + (server ? coins(*server) : std::string("none")));
  Close(kCloseDelay);
}

void SN4SekharaFeature::CloseDialog() {
  // The server paid the coins with the last free spin: closed without a pick, they still join the win.
  PayCredits();
  Close(kCloseDelay);
}

// The first call's delay holds; clearing canSelect refuses taps during the wait.
void SN4SekharaFeature::Close(float delay) {
  if (closing_) return;
  closing_ = true;
  canSelect = false;
  StartTask(CloseLater(delay), "Close");
}

platform::Task SN4SekharaFeature::CloseLater(float delay) {
  co_await platform::Seconds(delay);
  if (auto* game = GetInstance<SN4Gameplay>(false)) game->DeactivateFeature();
  Release();
}

// ---- a falcon -------------------------------------------------------------------------------

void SN4FalconSelection::Describe(platform::TypeBuilder<SN4FalconSelection>& t) {
  t.Message("OnClick", &SN4FalconSelection::OnClick);
}

void SN4FalconSelection::OnClick() {
  auto* pick = HVEngine::HVComponent::GetInstance<SN4SekharaFeature>(false);
  if (!pick || !pick->canSelect) return;
  platform::GameObject* parent = GetGameObject().Parent();
  if (parent)
    for (auto* falcon : parent->GetComponentsInChildren<SN4FalconSelection>(true)) {
      // The search also descends into nested objects; direct children of the same parent make up
      // this pick.
      if (falcon->GetGameObject().Parent() != parent) continue;
      // The tapped falcon loses its collider too, so it cannot be tapped twice.
      if (auto* c = falcon->GetGameObject().GetComponent<platform::Collider>()) c->SetEnabled(false);
      if (falcon != this)
        if (platform::GameObject* dark = falcon->GetGameObject().FindChild("Dark")) dark->SetActive(true);
    }
  ShowResult();
}

void SN4FalconSelection::ShowResult() {
  if (auto* pick = HVEngine::HVComponent::GetInstance<SN4SekharaFeature>(false)) pick->ShowResult(GetGameObject());
}

}  // namespace HVGS::Sandoric4
