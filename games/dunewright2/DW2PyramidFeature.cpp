/*
 * Runs a pick of five orbs that reveals values the server has already fixed, so the choice decides
 * only which orb shows which value. AddFlyingOrbs puts the orbs out after the transition; a
 * counted click goes from DWFeatureClick::OnClick to AfterClick, which on the fifth starts one
 * BreakSelf per orb and DelayRemoveSelf side by side. The breaks share revealed_ and broken_, and
 * the last one has ReportBreaks check the result. DelayRemoveSelf fades the screen out, and
 * Release then presses spin. Waiting steps refer to orbs by handle, as an orb may go in the
 * meantime.
 */
#include "games/dunewright2/DW2PyramidFeature.h"

#include "engine/core/HVAttributes.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/reelsets/Reelset.h"
#include "games/dunewright2/DW2Gameplay.h"
#include "games/dunewright2/DW2Network.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/media/PathTween.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Dunewright2 {

using HVEngine::HVSharedData;

namespace {
constexpr const char* kNumberSprite = "dw2_number_";
constexpr const char* kOneSpinSprite = "spin_word";

void SetActive(const platform::Handle<platform::GameObject>& h, bool active) {
  if (platform::GameObject* go = h.Get()) go->SetActive(active);
}

platform::TweenEvent* Tweens(const DWFeatureClick& orb) {
  platform::GameObject* holder = orb.tweenHolder.Get();
  return holder ? holder->GetComponent<platform::TweenEvent>() : nullptr;
}

/// Shows sprite `name` on `object`, sized to its pixels; false without a sprite there.
bool ShowSprite(const platform::Handle<platform::GameObject>& object, const std::string& name) {
  platform::GameObject* go = object.Get();
  auto* sprite = go ? go->GetComponent<platform::Sprite>() : nullptr;
  if (!sprite) return false;
  sprite->SetSpriteName(name);
  // A missing sprite is only logged; the result stays true because it tells whether there was a
  // sprite component to set.
  if (!sprite->GetAtlasSprite())
    platform::LogWarning("Dunewright2: the orb's atlas has no sprite " + platform::Quoted(name));
  sprite->MakePixelPerfect();
  return true;
}

std::string SpriteName(const platform::Handle<platform::GameObject>& object) {
  const platform::GameObject* go = object.Get();
  const auto* sprite = go ? go->GetComponent<platform::Sprite>() : nullptr;
  return sprite ? sprite->spriteName : std::string();
}
}  // namespace

// ---- the pick screen -------------------------------------------------------------------------

void DW2PyramidFeature::Describe(platform::TypeBuilder<DW2PyramidFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Field("featureSounds", &DW2PyramidFeature::featureSounds)
      .Field("nrBalls", &DW2PyramidFeature::nrBalls)
      .Field("ballDelay", &DW2PyramidFeature::ballDelay)
      .Field("ballPrefab", &DW2PyramidFeature::ballPrefab)
      .Field("ballEndPositions", &DW2PyramidFeature::ballEndPositions);
}

void DW2PyramidFeature::Start() {
  HVComponent::Start();
  HVEngine::Gameplay::PickScreens::Register(this);
  // Without a transition nothing else would report its end, and no orbs would come out.
  if (!usingTransition) TransitionCompleted();
}

void DW2PyramidFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

void DW2PyramidFeature::TransitionCompleted() {
  HVComponent::TransitionCompleted();
  StartTask(AddFlyingOrbs(), "AddFlyingOrbs");
}

void DW2PyramidFeature::PlaySound(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= featureSounds.size()) return;
  const platform::AudioClipPtr& clip = featureSounds[static_cast<std::size_t>(index)];
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}

platform::Task DW2PyramidFeature::AddFlyingOrbs() {
  co_await platform::NextFrame();
  // The pick's state starts afresh here; stopAll in particular is static, and an earlier pick
  // leaves it true.
  nrClicks = 0;
  DWFeatureClick::stopAll = false;
  selectedBalls = {};
  revealed_ = {};
  broken_ = 0;
  platform::GameObject* prefab = ballPrefab.Get();
  if (!prefab) {
    platform::LogError("Dunewright2: the orb pick has no orb template; nothing to pick");
    co_return;
  }
  // The template is switched off and the copies are switched on, so the template itself is not one
  // of the orbs on show.
  prefab->SetActive(false);
  for (int i = 0; i < nrBalls; ++i) {
    platform::GameObject* copy = InstantiatePrefab(prefab, &GetGameObject());
    if (!copy) continue;
    copy->SetActive(true);
    auto* orb = copy->GetComponent<DWFeatureClick>();
    if (!orb) {
      platform::LogError("Dunewright2: the orb template carries no DWFeatureClick");
      continue;
    }
    orb->featureScript = this;
    if (platform::TweenEvent* tweens = Tweens(*orb)) {
      // Orbs start circling one after another: with a ballDelay of 0.5 the third waits 1 second.
      tweens->SetDelay(DWFeatureClick::kCircle, ballDelay * static_cast<float>(i));
      tweens->Play(DWFeatureClick::kCircle);
    }
  }
  PlaySound(SND_AURA);
  orbsOut_ = true;
  report_.lines.push_back("orbs: pick " + std::to_string(kPicks) + " of " + std::to_string(Orbs().size()));
}

std::vector<DWFeatureClick*> DW2PyramidFeature::Orbs() const {
  std::vector<DWFeatureClick*> out;
  // The template carries the same component and would be counted as an orb if it sits under the
  // screen.
  for (DWFeatureClick* orb : GetGameObject().GetComponentsInChildren<DWFeatureClick>())
    if (&orb->GetGameObject() != ballPrefab.Get()) out.push_back(orb);
  return out;
}

std::vector<platform::GameObject*> DW2PyramidFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  if (!PickOpen()) return out;
  for (DWFeatureClick* orb : Orbs()) {
    const auto* collider = orb->GetGameObject().GetComponent<platform::Collider>();
    if (!orb->wasClicked && orb->GetGameObject().ActiveInHierarchy() && collider && collider->Enabled())
      out.push_back(&orb->GetGameObject());
  }
  return out;
}

std::optional<std::string> DW2PyramidFeature::Revealed(int n) const {
  // Empty both for a number outside the picks and for an orb that has not yet shown a value.
  return n >= 0 && n < kPicks ? revealed_[static_cast<std::size_t>(n)] : std::nullopt;
}

void DW2PyramidFeature::AfterClick(DWFeatureClick& orb) {
  if (nrClicks >= kPicks) return;
  selectedBalls[static_cast<std::size_t>(nrClicks)] = &orb;
  ++nrClicks;
  if (nrClicks < kPicks) return;
  // Drawn once for all five orbs: one offset per orb would break the alternation of the tilts in
  // BreakSelf.
  const int offset = platform::Random::Range(0, 2);
  const std::vector<std::string>& each = DW2Network::freeSpinsEach;
  if (each.size() < static_cast<std::size_t>(kPicks))
    platform::LogWarning("Dunewright2: \"freespins_each\" holds " + std::to_string(each.size()) +
                         " entries for five orbs; the orbs past them show none");
  for (int n = 0; n < kPicks; ++n) {
    const auto at = static_cast<std::size_t>(n);
    // An entry the list lacks becomes an empty value, not a text, so the orb breaks without number
    // or word.
    std::optional<std::string> value = at < each.size() ? std::optional<std::string>(each[at]) : std::nullopt;
    StartTask(BreakSelf(selectedBalls[at], n, offset, std::move(value)), "BreakSelf");
  }
  // This wait runs beside the breaks, the last of which starts after 6 seconds, so kRemoveDelay
  // must be longer for the fade to come after it.
  StartTask(DelayRemoveSelf(kRemoveDelay), "DelayRemoveSelf");
}

platform::Task DW2PyramidFeature::BreakSelf(platform::Handle<DWFeatureClick> handle, int n, int offset,
                                            std::optional<std::string> value) {
  // Counted from the fifth click: the first orb breaks after 2 seconds, the fifth after 6.
  co_await platform::Seconds(static_cast<float>(n + 2));
  DWFeatureClick* orb = handle.Get();
  // A destroyed orb is not counted in broken_, so ReportBreaks then does not run.
  if (!orb) co_return;
  PlaySound(SND_BREAK);
  SetActive(orb->ballUnbroken, false);
  if (platform::GameObject* shell = orb->ballExploded.Get()) {
    // Neighbouring picks tilt to opposite sides.
    const float angle = platform::Random::Range(0.0f, kMaxTilt);
    // With offset 0 picks 1, 3 and 5 get the negative angle and 2 and 4 the positive; offset 1
    // swaps them.
    shell->GetTransform().SetLocalEulerAngles({0, 0, (n + offset) % 2 == 0 ? -angle : angle});
    shell->SetActive(true);
  }
  SetActive(orb->pyramidObject, false);
  SetActive(orb->bangEffect, true);
  if (value) {
    SetActive(orb->numberObject, true);
    SetActive(orb->spinsObject, true);
    // Only a single free game needs another word; for other values the sprite set on the template
    // stays.
    if (*value == "1") ShowSprite(orb->spinsObject, kOneSpinSprite);
    if (!ShowSprite(orb->numberObject, kNumberSprite + *value))
      platform::LogWarning("Dunewright2: orb " + std::to_string(n + 1) + " has no number sprite");
    // Read back from the sprite, not taken from value, so that the report tells what the orb
    // carries: dw2_number_7 gives 7.
    const std::string shown = SpriteName(orb->numberObject);
    if (shown.starts_with(kNumberSprite))
      revealed_[static_cast<std::size_t>(n)] = shown.substr(std::string(kNumberSprite).size());
  }
  report_.lines.push_back("orb " + std::to_string(n + 1) + ": " +
                          (revealed_[static_cast<std::size_t>(n)] ? *revealed_[static_cast<std::size_t>(n)] : "none"));
  // Counted after revealed_ is written, so the orb that brings the count to five finds all five
  // results in place.
  if (++broken_ == kPicks) ReportBreaks();
  co_await platform::Seconds(kShellSeconds);
  if (DWFeatureClick* still = handle.Get())
    if (platform::GameObject* shell = still->ballExploded.Get()) platform::Engine::Destroy(shell);
}

void DW2PyramidFeature::ReportBreaks() {
  // What the orbs show beside the server's list and its count of free games.
  const std::vector<std::string>& each = DW2Network::freeSpinsEach;
  std::string shown, failures;
  std::int64_t sum = 0;
  for (int n = 0; n < kPicks; ++n) {
    const auto at = static_cast<std::size_t>(n);
    const std::string value = revealed_[at] ? *revealed_[at] : "none";
    const std::string want = at < each.size() ? each[at] : "none";
    std::int64_t v = 0;
    // Orbs showing 5, 3, none, 2 and 1 give 11; a text that is no number adds nothing either.
    if (revealed_[at] && platform::ParseInt64(*revealed_[at], v)) sum += v;
    shown += (n ? " " : "") + value;
    // A missing entry and an orb without a number both read none and so agree here; the sum below
    // can still differ.
    if (value != want)
      failures += " orb " + std::to_string(n + 1) + " shows " + value + ", the server's is " + want + ";";
  }
  const int server = HVSharedData::freeGames;
  report_.lines.push_back("orbs " + shown + " = " + std::to_string(sum) + " free games (server " +
                          std::to_string(server) + ")");
  if (!failures.empty()) report_.failures.push_back("the orbs differ from the server's values:" + failures);
  if (sum != server)
    report_.failures.push_back("the orbs add up to " + std::to_string(sum) + ", the server grants " +
                               std::to_string(server));
}

platform::Task DW2PyramidFeature::DelayRemoveSelf(float delay) {
  // Set before the wait, so the unpicked orbs can stop circling through StopAtEnd while the picked
  // ones break.
  DWFeatureClick::stopAll = true;
  co_await platform::Seconds(delay);
  HVSharedData::winMultiplier = 1;
  const std::vector<HVEngine::Reelsets::Reelset*> all =
      HVSharedData::GetAllReelsets ? HVSharedData::GetAllReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{};
  if (!all.empty() && all.front()) all.front()->ApplyReelIDs();
  if (auto* gameplay = GetInstance<DW2Gameplay>(false)) {
    gameplay->SetLabelContent(true);
    gameplay->SetObjectsState(true);
  }
  pressOnRelease_ = true;
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(this);
  fade->direction = HVEngine::Transitions::HVTransition::HVTransitionDirection::HV_TransitionOut;
  // The screen may be released or destroyed before the fade ends, and the handle then gives null.
  fade->onTransitionCompleted = [self = platform::Handle<DW2PyramidFeature>(this)] {
    if (DW2PyramidFeature* screen = self.Get()) screen->Release();
  };
}

void DW2PyramidFeature::Release() {
  // Only the screen's own end starts the free spins; a release by a scene
  // switch or a test does not press spin.
  const bool press = std::exchange(pressOnRelease_, false);
  // The flag is already cleared at this point, so a repeated Release cannot press spin twice.
  HVComponent::Release();
  if (!press) return;
  // Has to follow the base release: DW2SpinReelset::OnSpin returns early while an orb pick exists.
  if (auto* button = GetInstance<DW2SpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

// ---- one orb -----------------------------------------------------------------------------------

void DWFeatureClick::ResetStatics() { stopAll = false; }

// The messages are sent by these text names, so changing a text cuts the method off from whatever
// sends it.
void DWFeatureClick::Describe(platform::TypeBuilder<DWFeatureClick>& t) {
  t.Field("featureScript", &DWFeatureClick::featureScript)
      .Field("tweenHolder", &DWFeatureClick::tweenHolder)
      .Field("ballUnbroken", &DWFeatureClick::ballUnbroken)
      .Field("ballExploded", &DWFeatureClick::ballExploded)
      .Field("pyramidObject", &DWFeatureClick::pyramidObject)
      .Field("bangEffect", &DWFeatureClick::bangEffect)
      .Field("numberObject", &DWFeatureClick::numberObject)
      .Field("spinsObject", &DWFeatureClick::spinsObject)
      .Message("OnClick", &DWFeatureClick::OnClick)
      .Message("StopAtEnd", &DWFeatureClick::StopAtEnd)
      .Message("PlayLand", &DWFeatureClick::PlayLand);
}

void DWFeatureClick::OnClick() {
  DW2PyramidFeature* screen = featureScript.Get();
  if (!screen || screen->nrClicks > 4 || wasClicked) return;
  // nrClicks still holds the picks before this one, so the five picks play five entries in a row
  // from SND_GLASS on.
  screen->PlaySound(screen->nrClicks + DW2PyramidFeature::SND_GLASS);
  screen->PlaySound(DW2PyramidFeature::SND_FLY);
  wasClicked = true;
  platform::TweenEvent* tweens = Tweens(*this);
  // The circling has to stop before the position is read, or it would go on moving the orb against
  // the flight.
  if (tweens) tweens->Stop(kCircle);
  if (platform::GameObject* holder = tweenHolder.Get()) {
    const auto slot = static_cast<std::size_t>(screen->nrClicks);
    const platform::Vec3 from = holder->GetTransform().LocalPosition();
    // Without a slot the orb flies to where it is, so PlayLand still runs and the pick still
    // counts.
    const platform::Vec3 to = slot < screen->ballEndPositions.size() ? screen->ballEndPositions[slot] : from;
    if (slot >= screen->ballEndPositions.size())
      platform::LogWarning("Dunewright2: no end slot for pick " + std::to_string(slot + 1) + "; the orb stays");
    const std::array<platform::Vec3, 2> path{from, to};
    platform::PathTween::Move(*holder, path, kFlightSeconds, platform::Ease::Linear, {},
                              [self = platform::Handle<DWFeatureClick>(this)] {
                                if (DWFeatureClick* orb = self.Get()) orb->PlayLand();
                              });
  }
  if (tweens) tweens->Play(kScale);
  // Comes last because it raises nrClicks, from which the sound and the slot above are taken.
  screen->AfterClick(*this);
}

void DWFeatureClick::StopAtEnd() {
  if (!stopAll || wasClicked) return;
  if (platform::TweenEvent* tweens = Tweens(*this)) tweens->Stop(kCircle);
}

void DWFeatureClick::PlayLand() {
  if (DW2PyramidFeature* screen = featureScript.Get()) screen->PlaySound(DW2PyramidFeature::SND_LAND);
}

}  // namespace HVGS::Dunewright2
