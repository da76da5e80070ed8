/*
 * Plays the pick that hands out a feature's free games and layout. Awake fills the shared list
 * GongSelection::maxSelections from spins_each and reelsetBonus, so both must be set before the
 * screen wakes. OnClick uses up a strike, and when its animation ends SpriteAnimationCompleted
 * draws a value from the list and passes it to GongFeature::Reveal, which adds free games or
 * switches the layout. When the list is empty the screen closes, and after a wait and a fade
 * RemoveGongFeature compares the result with the server's and hands over to Gameplay. The list and
 * its counters are static, so they serve one screen at a time.
 */
#include "games/orbellane/GongFeature.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "games/orbellane/GameNetwork.h"
#include "games/orbellane/Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/ui/Sprite.h"

namespace HVGS::OrbellaneSS {

namespace {

// Plural(1, "strike", "strikes") gives "1 strike"; 0 takes the plural form.
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

/// Every gong of the screen, in screen order.
void CollectGongs(platform::GameObject& root, std::vector<GongSelection*>& out) {
  // Goes depth first, each object before its children, and takes struck gongs too; ClosedItems
  // filters them out.
  if (auto* g = root.GetComponent<GongSelection>()) out.push_back(g);
  platform::Transform& t = root.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i)) CollectGongs(child->GetGameObject(), out);
}

// Looks only at the direct children of the parent and returns the first match, or null for an
// object without a parent.
platform::GameObject* Sibling(platform::GameObject& of, std::string_view name) {
  platform::GameObject* parent = of.Parent();
  if (!parent) return nullptr;
  platform::Transform& t = parent->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i); child && child->GetGameObject().Name() == name)
      return &child->GetGameObject();
  return nullptr;
}

// The controller is looked up under its base's name and then cast, so the result is null when
// another kind of controller answers; callers test it.
Gameplay* Controller() { return dynamic_cast<Gameplay*>(HVEngine::HVComponent::GetInstance("DefaultGameplay", false)); }

}  // namespace

void GongFeature::ResetStatics() {
  spins_each.clear();
  reelsetBonus = 0;
}

void GongSelection::ResetStatics() {
  maxSelections.clear();
  selected = 0;
  mirrorSelected = 0;
}

// ---- the screen ---------------------------------------------------------------------------

void GongFeature::Awake() {
  HVComponent::Awake();
  // The list is static and may still hold values of an earlier pick, which would add strikes to
  // this one.
  GongSelection::maxSelections.clear();
  GongSelection::mirrorSelected = 0;
  int values = 0;
  std::string shown;
  for (const std::string& text : spins_each) {
    std::int64_t v = 0;
    // A text outside 0 to 1000 is dropped together with its strike; the limit also keeps the cast
    // to int exact.
    if (!platform::ParseInt64(text, v) || v < 0 || v > 1000) {
      platform::LogWarning("A gong value that is no count is skipped: " + platform::Quoted(text));
      continue;
    }
    GongSelection::maxSelections.push_back(static_cast<int>(v));
    shown += (shown.empty() ? "" : ", ") + text;
    ++values;
  }
  int mirrors = 0;
  // One 0 per step: a reelsetBonus of 2 adds one mirror, 4 adds two, 1 adds none. Three values
  // with a bonus of 4 make five strikes.
  if (reelsetBonus > 1) GongSelection::maxSelections.push_back(0), ++mirrors;
  if (reelsetBonus > 2) GongSelection::maxSelections.push_back(0), ++mirrors;
  // From here on the list's size equals the strikes still allowed plus those whose animation runs.
  // A strike lowers selected at the click, and its value leaves the list when the animation ends.
  GongSelection::selected = static_cast<int>(GongSelection::maxSelections.size());
  HVEngine::HVSharedData::freeGames = 0;
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("gong pick: " + Plural(GongSelection::selected, "strike", "strikes") + " (" + shown +
                          (mirrors ? "; " + Plural(mirrors, "mirror", "mirrors") : "") + ")");
  if (GongSelection::maxSelections.empty()) RevealRemainder();
}

void GongFeature::Start() {
  HVComponent::Start();
  // A screen without a gong to strike would never close.
  if (!closing_ && ClosedItems().empty()) RevealRemainder();
}

void GongFeature::OnDestroy() {
  // Takes the pointer given out in Awake back before the screen is gone.
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

void GongFeature::PlayOnce(const platform::AudioClipPtr& clip) const {
  if (!clip) return;
  if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(clip, 1);
}

// Stays false while a strike's animation runs, so a player on the pick port strikes one gong at a
// time, whereas OnClick accepts several in quick succession.
bool GongFeature::PickOpen() const {
  return !closing_ && pendingReveals == 0 && GongSelection::selected > 0 && !ClosedItems().empty();
}

std::vector<platform::GameObject*> GongFeature::ClosedItems() const {
  std::vector<GongSelection*> gongs;
  CollectGongs(const_cast<GongFeature*>(this)->GetGameObject(), gongs);
  std::vector<platform::GameObject*> out;
  for (GongSelection* g : gongs)
    if (g->Closed()) out.push_back(&g->GetGameObject());
  return out;
}

void GongFeature::Reveal(int value, platform::GameObject* gong) {
  ++reveals_;
  // A value of 3 shows the sibling "gong_bonus3". RevealRemainder passes no gong: the value then
  // counts without a picture.
  platform::GameObject* shown = gong ? Sibling(*gong, "gong_bonus" + std::to_string(value)) : nullptr;
  if (shown) shown->SetActive(true);
  PlayOnce(value != 0 ? gongReveal : gongMirrorReveal);
  std::string what;
  if (value == 0) {
    ++GongSelection::mirrorSelected;
    const bool first = GongSelection::mirrorSelected == 1;
    if (platform::Sprite* sprite = shown ? shown->GetComponent<platform::Sprite>() : nullptr)
      sprite->spriteName = first ? "gong-bonus-extra" : "gong-bonus-extra2";
    if (Gameplay* g = Controller()) first ? g->Active2Reelsets() : g->Active4Reelsets();
    what = first ? "mirror, 2 reelsets" : "mirror, 4 reelsets";
  } else if (value == 2 || value == 3 || value == 5) {
    HVEngine::HVSharedData::freeGames += value;
    what = Plural(value, "free game", "free games");
  } else {
    // Other values, such as 4, are reported but leave the total as it is; RemoveGongFeature
    // records a difference from the server's number.
    what = std::to_string(value) + ", nothing added";
  }
  report_.lines.push_back("gong " + std::to_string(reveals_) + ": " + what);
  if (!GongSelection::maxSelections.empty()) {
    // Running strikes will still draw values of their own, so the rest is revealed only when none
    // runs and no gong is left to strike.
    if (pendingReveals == 0 && ClosedItems().empty()) RevealRemainder();
    return;
  }
  Close();
}

void GongFeature::RevealRemainder() {
  if (closing_) return;
  if (!GongSelection::maxSelections.empty())
    platform::LogWarning("The gong pick holds fewer gongs than values: " +
                         std::to_string(GongSelection::maxSelections.size()) + " revealed at once");
  while (!GongSelection::maxSelections.empty()) {
    // Taken from the back, where Awake put the mirrors: 3, 5, 0 comes out as 0, 5, 3.
    const int value = GongSelection::maxSelections.back();
    GongSelection::maxSelections.pop_back();
    --GongSelection::selected;
    Reveal(value, nullptr);
    // Reveal can call this method again or close the screen itself, so the outer loop must stop
    // once that has happened.
    if (closing_) return;
  }
  Close();
}

void GongFeature::Close() {
  // The flag is shared with Dismiss: whichever comes first starts the one and only
  // DismissTransition.
  if (closing_) return;
  closing_ = true;
  std::vector<GongSelection*> gongs;
  CollectGongs(GetGameObject(), gongs);
  for (GongSelection* g : gongs)
    if (auto* c = g->GetGameObject().GetComponent<platform::Collider>()) c->SetEnabled(false);
  StartTask(DismissTransition(), "DismissTransition");
}

void GongFeature::Dismiss() {
  if (closing_) return;
  closing_ = true;
  StartTask(DismissTransition(), "DismissTransition");
}

platform::Task GongFeature::DismissTransition() {
  PlayOnce(gongEnd);
  co_await platform::Seconds(kCloseSeconds);
  // The fade calls back later, when the screen may be gone, so the callback holds a handle and not
  // the bare pointer.
  const platform::Handle<GongFeature> self(this);
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>([self] {
    if (GongFeature* f = self.Get()) f->RemoveGongFeature();
  });
}

void GongFeature::RemoveGongFeature() {
  // A reference to the shared counter, so the fallback below changes the number the game goes on
  // to use.
  int& shown = HVEngine::HVSharedData::freeGames;
  const int layout = GongSelection::mirrorSelected == 0 ? 1 : GongSelection::mirrorSelected == 1 ? 2 : 4;
  const int server = GameNetwork::awardedSpins;
  report_.lines.push_back("gong pick closed: " + Plural(shown, "free game", "free games") + " on " +
                          Plural(layout, "reelset", "reelsets") + " (server: " + std::to_string(server) + ", " +
                          std::to_string(reelsetBonus) + ")");
  // A difference is only recorded; play goes on with what the screen showed, unless that was no
  // free games at all.
  if (shown != server || layout != reelsetBonus)
    report_.failures.push_back("the gong pick shows " + std::to_string(shown) + " free games on " +
                               std::to_string(layout) + " reelsets, the server " + std::to_string(server) + " on " +
                               std::to_string(reelsetBonus));
  // A pick that added nothing would leave an open feature with no free game to play.
  if (shown <= 0 && server > 0) {
    platform::LogWarning("The gong pick left no free games: the server's " + std::to_string(server) + " are played");
    shown = server;
  }
  Gameplay* g = Controller();
  if (g) g->SetLabelContent(true);
  // The pick is modal while it lives, so it is released before PickClosed asks for a spin. The
  // controller was fetched earlier, and no member is touched after this line.
  Release();
  if (g) g->PickClosed();
}

// ---- one gong -----------------------------------------------------------------------------

bool GongSelection::Closed() const {
  const auto* c = const_cast<GongSelection*>(this)->GetGameObject().GetComponent<platform::Collider>();
  // A gong in a hidden group, or one without a collider, does not count as closed, so it cannot
  // keep the screen waiting.
  return c && c->Enabled() && const_cast<GongSelection*>(this)->GetGameObject().ActiveInHierarchy();
}

void GongSelection::OnClick() {
  if (selected <= 0) return;
  // The strike is spent at the click and not at the reveal; otherwise quick clicks on several
  // gongs could outnumber the values.
  --selected;
  platform::GameObject& go = GetGameObject();
  if (auto* c = go.GetComponent<platform::Collider>()) c->SetEnabled(false);
  auto* screen = GetInstance<GongFeature>(false);
  if (screen) ++screen->pendingReveals;
  platform::GameObject* animation = Sibling(go, "Animation");
  platform::SpriteAnimation* anim = nullptr;
  if (animation) {
    animation->SetActive(true);
    anim = animation->GetComponent<platform::SpriteAnimation>();
  }
  if (auto* sprite = go.GetComponent<platform::Sprite>()) sprite->SetEnabled(false);
  if (screen) screen->PlayOnce(screen->gongAnimate);
  StartTask(OnAnimationEnd(platform::Handle<GongSelection>(this), platform::Handle<platform::SpriteAnimation>(anim)),
            "OnAnimationEnd");
}

platform::Task GongSelection::OnAnimationEnd(platform::Handle<GongSelection> self,
                                             platform::Handle<platform::SpriteAnimation> anim) {
  // Gives the animation just switched on a frame to start before IsPlaying is asked.
  co_await platform::NextFrame();
  std::function<bool()> playing = [anim] {
    const platform::SpriteAnimation* a = anim.Get();
    // A missing or destroyed animation counts as finished, so the strike still gets its value.
    return a && a->IsPlaying();
  };
  co_await platform::While(playing);
  if (GongSelection* g = self.Get()) g->SpriteAnimationCompleted();
}

void GongSelection::SpriteAnimationCompleted() {
  auto* screen = GetInstance<GongFeature>(false);
  // Lowered before Reveal, which tests for 0 to learn whether other strikes are still running.
  if (screen) --screen->pendingReveals;
  if (maxSelections.empty()) return;
  const int last = static_cast<int>(maxSelections.size()) - 1;
  // With three values left the call is Range(0, 3); the min below turns an index of 3 into 2, so
  // the draw stays inside the list.
  const auto index = static_cast<std::size_t>(platform::Random::Range(0, last + 1));
  const int value = maxSelections[std::min(index, maxSelections.size() - 1)];
  // Erased before Reveal, which closes the screen on finding the list empty.
  maxSelections.erase(maxSelections.begin() + static_cast<std::ptrdiff_t>(std::min(index, maxSelections.size() - 1)));
  if (screen) screen->Reveal(value, &GetGameObject());
}

}  // namespace HVGS::OrbellaneSS
