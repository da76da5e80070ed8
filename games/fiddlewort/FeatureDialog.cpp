/*
 * Runs the pattern choice as one long task, DisableLater, which waits while taps and server
 * answers change the flags it looks at. A tap goes through ButtonClicked, which locks the dialog,
 * starts the closing clip and sounds and posts the choice through the network. Success sets
 * choiceSent and lets the task finish; a refusal goes to ChoiceFailed, which undoes the tap while
 * the task keeps waiting. The chosen index travels to the game screen in the network's static
 * featureChoice.
 */
#include "games/fiddlewort/FeatureDialog.h"

#include "engine/core/HVMusicSource.h"
#include "engine/network/HVNetwork.h"
#include "games/fiddlewort/Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventListener.h"

namespace HVGS::Fiddlewort {

namespace {
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}
}  // namespace

void FeatureDialog::Describe(platform::TypeBuilder<FeatureDialog>& t) {
  t.Field("ivyPanel", &FeatureDialog::ivyPanel)
      .Field("anim", &FeatureDialog::anim)
      .Field("buttonsHolder", &FeatureDialog::buttonsHolder)
      .Field("buttons", &FeatureDialog::buttons)
      .Field("closeSound", &FeatureDialog::closeSound)
      .Field("shrinkSound", &FeatureDialog::shrinkSound);
}

void FeatureDialog::Start() {
  HVFeatureDialog::Start();
  // Taps reach the dialog from its choice objects.
  const platform::Handle<FeatureDialog> self(this);
  // The callbacks hold a handle and not a bare pointer, so a tap that arrives after the dialog is
  // gone does nothing.
  for (const auto& h : buttons)
    if (platform::GameObject* go = h.Get())
      platform::EventListener::Get(*go).onClick = [self](platform::GameObject& tapped) {
        if (FeatureDialog* d = self.Get()) d->ButtonClicked(&tapped);
      };
  // The buttons stay off until DisableLater has seen the opening clip end.
  SetButtons(false);
  HVEngine::Gameplay::PickScreens::Register(this);
}

void FeatureDialog::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVFeatureDialog::OnDestroy();
}

void FeatureDialog::FixedUpdate() {
  if (platform::Panel* panel = ivyPanel.Get()) panel->Refresh();
}

void FeatureDialog::SetButtons(bool enabled) {
  if (platform::GameObject* holder = buttonsHolder.Get())
    for (platform::Button* b : holder->GetComponentsInChildren<platform::Button>(true)) b->SetIsEnabled(enabled);
}

void FeatureDialog::SetColliders(bool enabled) {
  for (const auto& h : buttons)
    if (platform::GameObject* go = h.Get())
      for (platform::Collider* c : go->GetComponents<platform::Collider>()) c->SetEnabled(enabled);
}

// Only the last character of the parent's name counts: a name ending in 3 gives 2, which is
// bottom_row. No parent, an empty name or another ending gives -1, so a result of 0 or more is a
// valid index into both pattern tables.
int FeatureDialog::ChoiceIndex(const platform::GameObject& choice) {
  const platform::GameObject* parent = choice.Parent();
  const std::string& name = parent ? parent->Name() : std::string();
  if (name.empty() || name.back() < '1' || name.back() > '5') return -1;
  return name.back() - '1';
}

platform::Task FeatureDialog::DisableLater() {
  // Without an animation the wait is over at once and the choices open straight away.
  while (platform::Animation* a = anim.Get()) {
    if (!a->IsPlaying()) break;
    co_await platform::NextFrame();
  }
  SetButtons(true);
  SetColliders(true);
  open_ = true;
  report_.lines.push_back("pattern choice: " + std::to_string(HVEngine::HVSharedData::freeGames) +
                          " free spins won, 5 patterns to choose from");
  // The answer and the end of the clip may come in either order, and both are needed. A refusal
  // leaves choiceSent false, so the same loop also waits through the next tap.
  while (true) {
    const platform::Animation* a = anim.Get();
    if (choiceSent && !(a && a->IsPlaying())) break;
    co_await platform::NextFrame();
  }
  done = true;
  ActivateObjects();
  if (chosen_ >= 0) {
    const int shown = featureSpins[static_cast<std::size_t>(chosen_)];
    const std::optional<int> server = GameNetworkVIP::chosenSpins;
    report_.lines.push_back("pattern " + featureChoices[static_cast<std::size_t>(chosen_)] + ": " +
                            std::to_string(shown) + " free spins (server " +
                            (server ? std::to_string(*server) : std::string("none")) + ")");
    // An empty optional differs from every number, so an answer that named no grant is reported as
    // a failure too.
    if (server != shown)
      report_.failures.push_back("the pattern shows " + std::to_string(shown) + " free spins, the server grants " +
                                 (server ? std::to_string(*server) : std::string("none")));
  }
  Release();
}

// An object counts as open while its first collider is enabled and it is active in the scene.
// After a tap SetColliders has turned the colliders off, so the list is empty until a refusal
// turns them on again.
std::vector<platform::GameObject*> FeatureDialog::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (const auto& h : buttons)
    if (platform::GameObject* go = h.Get())
      if (const auto* c = go->GetComponent<platform::Collider>(); c && c->Enabled() && go->ActiveInHierarchy())
        out.push_back(go);
  return out;
}

void FeatureDialog::ButtonClicked(platform::GameObject* value) {
  if (!value || tapped_) return;
  const int index = ChoiceIndex(*value);
  if (index < 0) {
    // A parent not named for a pattern would index past the table.
    platform::LogWarning("Fiddlewort: the choice '" + value->Name() + "' names no pattern; the tap is ignored");
    return;
  }
  // Set before anything is started, so a second tap returns at the top until ChoiceFailed clears
  // it.
  tapped_ = true;
  chosen_ = index;
  // Not null here: ChoiceIndex gives -1 for a choice without a parent.
  platform::GameObject* parent = value->Parent();
  tappedParent_ = parent;
  if (auto* controller = parent->GetComponent<platform::Animator>()) controller->SetEnabled(true);
  SetColliders(false);
  GameNetworkVIP::featureChoice = index;
  if (platform::Animation* a = anim.Get())
    if (platform::AnimationState* s = a->State(kClip)) {
      // Backwards play has to begin at the clip's end; from time 0 there would be nothing left to
      // run through.
      s->SetTime(s->Length());
      s->SetSpeed(-1);
      a->Play(kClip);
    }
  StartTask(CloseSounds(), "CloseSounds");
  // The request runs on the network component and may be answered after the dialog is gone, so its
  // callbacks go through a handle as well.
  const platform::Handle<FeatureDialog> self(this);
  if (auto* net = dynamic_cast<GameNetworkVIP*>(HVEngine::Network::HVNetwork::Instance())) {
    net->StartTask(net->FeatureChoose(
                       featureChoices[static_cast<std::size_t>(index)],
                       [self] {
                         if (FeatureDialog* d = self.Get()) d->choiceSent = true;
                       },
                       [self](std::string why) {
                         if (FeatureDialog* d = self.Get()) d->ChoiceFailed(std::move(why));
                       }),
                   "FeatureChoose");
  } else {
    platform::LogError("Fiddlewort: no game network to post the choice to");
  }
  SetButtons(false);
  // Must be saved before the next assignment overwrites freeGames; ChoiceFailed puts it back.
  shownBefore_ = freeGames;
  // Shown until the free spins' answers set the free games.
  freeGames = featureSpins[static_cast<std::size_t>(index)];
  report_.lines.push_back("pattern choice: " + featureChoices[static_cast<std::size_t>(index)] + " tapped");
}

void FeatureDialog::ChoiceFailed(std::string why) {
  // Left waiting, the dialog would stay open with its buttons off for ever: the choices come back.
  platform::LogWarning("Fiddlewort: the server did not take the pattern choice (" + platform::Quoted(why) +
                       "); the choices come back");
  report_.lines.push_back("pattern choice refused (" + why + "): choose again");
  // Otherwise the rest of the closing sounds would play over the reopened choices and mix with
  // those of the next tap.
  StopTask("CloseSounds");
  if (platform::GameObject* parent = tappedParent_.Get())
    if (auto* controller = parent->GetComponent<platform::Animator>()) controller->SetEnabled(false);
  if (platform::Animation* a = anim.Get())
    if (platform::AnimationState* s = a->State(kClip)) {
      // The refusal can arrive while the clip is still running backwards, so it is halted before
      // its speed and time are set back.
      a->Stop();
      s->SetSpeed(1);
      s->SetTime(s->Length());
    }
  freeGames = shownBefore_;
  chosen_ = -1;
  // From here PickOpen is true again and ButtonClicked accepts a new tap.
  tapped_ = false;
  SetButtons(true);
  SetColliders(true);
}

// Each wait counts from the sound before it, so the sounds fall at 1.0, 1.5, 1.91, about 2.24,
// 2.65 and 3.25 seconds after the tap, the last being the shrink sound.
platform::Task FeatureDialog::CloseSounds() {
  for (std::size_t i = 0; i < kCloseSoundWaits.size(); ++i) {
    co_await platform::Seconds(kCloseSoundWaits[i]);
    PlayOnce(i + 1 < kCloseSoundWaits.size() ? closeSound : shrinkSound);
  }
}

// Static because a resumed feature calls it with no dialog open. It reads featureChoice, so that
// must be set first; -1 matches no index and hides every pattern's objects.
void FeatureDialog::ActivateObjects() {
  auto* gameplay = GetInstance<Gameplay>(false);
  if (!gameplay) return;
  for (std::size_t i = 0; i < gameplay->luckyFeatureObjects.size(); ++i)
    for (const auto& h : gameplay->luckyFeatureObjects[i].items)
      if (platform::GameObject* go = h.Get()) go->SetActive(static_cast<int>(i) == GameNetworkVIP::featureChoice);
}

}  // namespace HVGS::Fiddlewort
