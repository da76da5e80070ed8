/*
 * Runs a pick dialog in which the taps decide only when lamps open, not what they show. Start
 * fills a pool of faces from the server's multiplier and hooks up the pick objects. Each tap takes
 * the next lamp index and starts its own Reveal task, which waits, lights that lamp and draws a
 * random face from the pool. Quick taps can therefore have several reveals running at once,
 * sharing the pool and the list of revealed faces. The reveal of the last permitted tap announces
 * the free spins, checks the faces shown against the multiplier and closes the dialog.
 */
#include "games/zephyrlamp/FeatureDialog.h"

#include <algorithm>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "games/zephyrlamp/GameNetwork.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/EventListener.h"
#include "platform/ui/Label.h"

namespace HVGS::Zephyrlamp {

void FeatureDialog::Describe(platform::TypeBuilder<FeatureDialog>& t) {
  t.Field("lamps", &FeatureDialog::lamps)
      .Field("lampSelection", &FeatureDialog::lampSelection)
      .Field("headAnimation", &FeatureDialog::headAnimation)
      .Field("pickObjects", &FeatureDialog::pickObjects);
}

// A multiplier of 3 gives 1, 1, 0, 0, 0, and 1 or less gives five zeros. Above 6 the list is
// longer than five: 8 gives seven ones and no zero.
std::vector<int> FeatureDialog::Results(int multiplier) {
  std::vector<int> out;
  for (int i = 0; i < multiplier - 1; ++i) out.push_back(1);
  for (int i = std::max(multiplier - 1, 0); i < kLamps; ++i) out.push_back(0);
  return out;
}

void FeatureDialog::Start() {
  HVFeatureDialog::Start();
  results = Results(GameNetworkVIP::featureMultiplier);
  revealed.clear();
  // The callbacks sit on the pick objects and hold a handle, not a bare pointer, so a tap that
  // comes after the dialog is gone does nothing.
  const platform::Handle<FeatureDialog> self(this);
  for (const auto& h : pickObjects)
    if (platform::GameObject* go = h.Get())
      platform::EventListener::Get(*go).onClick = [self](platform::GameObject& tapped) {
        if (FeatureDialog* d = self.Get()) d->LampSelected(&tapped);
      };
  // Set only once the callbacks are in place, since PickOpen must not offer items whose taps would
  // go nowhere.
  started_ = true;
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("lamps: " + std::to_string(HVEngine::HVSharedData::freeGames) + " free spins at x" +
                          std::to_string(GameNetworkVIP::featureMultiplier) + ", " + std::to_string(TapCount()) +
                          " lamps to light");
}

void FeatureDialog::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVFeatureDialog::OnDestroy();
}

// The smallest of the three limits counts: five pick objects with four lamps allow four taps.
// Hidden pick objects still count because their handles stay valid, so the total holds steady
// while Reveal compares against it.
int FeatureDialog::TapCount() const {
  int objects = 0;
  for (const auto& h : pickObjects) objects += h.Get() ? 1 : 0;
  return std::min({objects, static_cast<int>(lamps.size()), kLamps});
}

// A tapped object drops out at once through its disabled collider, well before HideLater
// deactivates it.
std::vector<platform::GameObject*> FeatureDialog::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (const auto& h : pickObjects)
    if (platform::GameObject* go = h.Get(); go && go->ActiveInHierarchy())
      if (const auto* c = go->GetComponent<platform::Collider>(); c && c->Enabled()) out.push_back(go);
  return out;
}

void FeatureDialog::LampSelected(platform::GameObject* lamp) {
  if (!lamp || currentLamp >= TapCount()) return;
  // A missing sound skips only the sound; the tap still counts.
  if (static_cast<std::size_t>(currentLamp) < lampSelection.size())
    if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get();
        m && lampSelection[static_cast<std::size_t>(currentLamp)])
      m->PlayOneShot(lampSelection[static_cast<std::size_t>(currentLamp)], 1);
  // The bool is named after the order of the tap, not the object: the first tap sets "pos1" on
  // whichever object was chosen.
  if (auto* controller = lamp->GetComponent<platform::Animator>())
    controller->SetBool("pos" + std::to_string(currentLamp + 1), true);
  // The task gets the index before it is raised, so each reveal keeps its own lamp however fast
  // the next tap comes.
  StartTask(Reveal(currentLamp, platform::Handle<platform::GameObject>(lamp)));
  ++currentLamp;
  // Every collider goes off, so the same object cannot use up a second tap.
  for (platform::Collider* c : lamp->GetComponents<platform::Collider>()) c->SetEnabled(false);
  if (platform::Animator* head = headAnimation.Get()) head->SetBool("ballClicked", true);
}

platform::Task FeatureDialog::HideLater(platform::Handle<platform::GameObject> object) {
  co_await platform::Seconds(kHideDelay);
  if (platform::GameObject* go = object.Get()) go->SetActive(false);
}

platform::Task FeatureDialog::Reveal(int k, platform::Handle<platform::GameObject> tapped) {
  co_await platform::Seconds(kRevealDelay);
  // The lamp is chosen by tap order, so the first tap lights the first lamp whichever object was
  // tapped.
  platform::GameObject* lamp =
      static_cast<std::size_t>(k) < lamps.size() ? lamps[static_cast<std::size_t>(k)].Get() : nullptr;
  if (lamp) {
    lamp->SetActive(true);
    if (auto* controller = lamp->GetComponent<platform::Animator>()) controller->SetEnabled(true);
  }
  StartTask(HideLater(tapped));
  if (!results.empty()) {
    const std::size_t at = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(results.size())));
    const int face = results[at];
    // A drawn face leaves the pool, so five reveals from 1, 1, 0, 0, 0 show exactly two multiplier
    // faces, in any order.
    results.erase(results.begin() + static_cast<std::ptrdiff_t>(at));
    revealed.push_back(face);
    platform::GameObject* symbol = lamp ? lamp->FindChild("symbol") : nullptr;
    // The face number doubles as the child index under "symbol", so those children must keep their
    // order.
    platform::Transform* shown =
        symbol && face < symbol->GetTransform().ChildCount() ? symbol->GetTransform().GetChild(face) : nullptr;
    if (shown)
      shown->GetGameObject().SetActive(true);
    else
      platform::LogWarning("Zephyrlamp: lamp " + std::to_string(k + 1) + " has no face " + std::to_string(face));
    report_.lines.push_back("lamp " + std::to_string(k + 1) + ": " +
                            (face ? "x" + std::to_string(GameNetworkVIP::featureMultiplier) : std::string("blank")));
  }
  // The last tap the scene allows ends the dialog (five, or fewer pick objects).
  if (k != TapCount() - 1) co_return;
  co_await platform::Seconds(kAnnounceDelay);
  platform::Transform& t = GetGameObject().GetTransform();
  if (t.ChildCount() > 1) t.GetChild(1)->GetGameObject().SetActive(true);
  if (!freeGamesLabels.empty())
    if (platform::Label* l = freeGamesLabels.front().Get())
      l->SetText(std::to_string(HVEngine::HVSharedData::freeGames) + " FREE SPINS");
  const int multiplier = GameNetworkVIP::featureMultiplier;
  const int shown = static_cast<int>(std::count(revealed.begin(), revealed.end(), 1));
  // Five reveals at x3 should show 2 multiplier faces. The clamp keeps x8 at 5 instead of 7, and a
  // multiplier of 0 at 0 instead of -1.
  const int expected = std::clamp(multiplier - 1, 0, static_cast<int>(revealed.size()));
  report_.lines.push_back("lamps: " + std::to_string(shown) + " of " + std::to_string(revealed.size()) + " show x" +
                          std::to_string(multiplier) + " (server " + std::to_string(multiplier) + ")");
  if (shown != expected)
    report_.failures.push_back(std::to_string(shown) + " lamps show the multiplier, the server's x" +
                               std::to_string(multiplier) + " gives " + std::to_string(expected));
  co_await platform::Seconds(kCloseDelay);
  done = true;
  Release();
}

}  // namespace HVGS::Zephyrlamp
