/*
 * Plays the chest bonus as a show of a grant already held in TWNetwork. The pick screen cuts the
 * grant into pieces at its start, and each opened chest takes one and passes it to its
 * TWFeaturePrize through AwardPrizes. That display's task adds the piece to the pick's totals
 * about a second later and then checks whether the pick is over. A tap and the auto-pick timer
 * meet in TWChestClick::OnChestClicked, so both follow the same rules. Close ends the pick once
 * and opens the free-spins-won dialog, which starts the next spin.
 */
#include "games/tidewhistle/TWTreasureFeature.h"

#include <algorithm>
#include <string>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "games/tidewhistle/TWGameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVGS::Tidewhistle {

using HVEngine::HVComponent;
using HVEngine::HVMusicSource;

namespace {

// Start looks for a clip of this name to get the crab's timing, and PlayCrabAnim plays a state of
// the same name, so the animator needs both.
constexpr const char* kCrabState = "crab_animation";
constexpr const char* kStarState = "shell_star";
constexpr const char* kChestOpen = "pp_chest_anim";
constexpr const char* kChestWaiting = "Chest_waiting";
/// The crab plays one pass at this speed, then rests.
constexpr float kCrabSpeed = 0.8f;

HVMusicSource* Music() { return HVMusicSource::instance.Get(); }

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (!clip) return;
  if (HVMusicSource* music = Music()) music->PlayOneShot(clip, 1);
}

// A missing animation or state counts as 0 seconds, so the callers' waits shrink to their own
// fixed or random part.
float StateLength(const platform::Animation* anim, std::string_view state) {
  const platform::AnimationState* s = anim ? anim->State(state) : nullptr;
  return s ? s->Length() : 0.0f;
}

TWScreens* Screens() {
  // The gameplay controller's holder comes first; the scene's own instance serves when there is no
  // controller or it has no holder.
  auto* gameplay = HVComponent::GetInstance<TWGameplay>(false);
  TWScreens* screens = gameplay ? gameplay->GameScreens() : nullptr;
  return screens ? screens : HVComponent::GetInstance<TWScreens>(false);
}

TWTreasureFeature* PickScreen() { return HVComponent::GetInstance<TWTreasureFeature>(false, true); }

}  // namespace

// ---- the pick screen ------------------------------------------------------------------------

void TWTreasureFeature::Describe(platform::TypeBuilder<TWTreasureFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV2DAttribute{false});
  t.Field("starAnim", &TWTreasureFeature::starAnim)
      .Field("crabAnim", &TWTreasureFeature::crabAnim)
      .Field("maxClicks", &TWTreasureFeature::maxClicks)
      .Field("startSound", &TWTreasureFeature::startSound)
      .Field("backgroundTrack", &TWTreasureFeature::backgroundTrack)
      .Field("chestWaitSound", &TWTreasureFeature::chestWaitSound)
      .Field("checkAutoPlay", &TWTreasureFeature::checkAutoPlay);
}

// Appends up to `count` pieces that add up to `value`, to `nrSpins` when `type` is true and to
// `nrWilds` otherwise. Each piece is the rest divided by the slots left: 10 in 4 gives 2, 2, 3, 3.
// The last slot takes the whole rest, so nothing is lost to rounding.
void TWTreasureFeature::Partition(int value, int count, bool type) {
  std::vector<int>& list = type ? nrSpins : nrWilds;
  const std::size_t first = list.size();
  long long sum = 0;
  for (int i = 0; i < count; ++i) {
    const long long d = static_cast<long long>(value) - sum;
    const long long piece = d >= 1 ? d / (count - i) : 0;
    list.push_back(static_cast<int>(piece));
    sum += piece;
  }
  // Small values leave zeros at the front, as 3 in 5 gives 0, 0, 1, 1, 1, and a chest must not
  // show an empty prize. Only the pieces added by this call are searched.
  list.erase(std::remove(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(), 0), list.end());
}

// With n = 8 and w = 3, a grant of 6 wilds and 15 spins becomes three pieces of 2 wilds and five
// of 3 spins. Without wilds all n pieces go to the spins.
void TWTreasureFeature::SplitGrant(int n, int w) {
  if (TWNetwork::nrWilds >= 1) {
    Partition(TWNetwork::nrWilds, w, false);
    Partition(TWNetwork::nrFreeSpins, n - w, true);
  } else {
    Partition(TWNetwork::nrFreeSpins, n, true);
  }
}

std::pair<int, int> TWTreasureFeature::DrawSplit() {
  // The upper bound is exclusive, so n is 5 to 9. For 5 to 7 the wilds get 2 pieces, for 8 and 9
  // they get 2 or 3, which leaves at least 3 pieces for the spins.
  const int n = platform::Random::Range(5, 10);
  const int half = n / 2;
  return {n, half <= 2 ? 2 : platform::Random::Range(2, half)};
}

void TWTreasureFeature::Start() {
  HVComponent::Start();
  if (!usingTransition) TransitionCompleted();
  const auto [n, w] = DrawSplit();
  // Must come before the report line below, which counts the pieces, and before a chest can be
  // opened.
  SplitGrant(n, w);
  PlayOnce(startSound);
  if (backgroundTrack)
    if (HVMusicSource* music = Music()) music->PlaySound(backgroundTrack, true, false, nullptr, 1);
  chests.clear();
  if (const auto all = GetInstances<TWChestClick>())
    for (TWChestClick* chest : *all) chests.emplace_back(chest);
  // Stays 0 when the crab or its clip is missing; PlayCrabAnim takes the length of a pass from it.
  time = 0;
  if (platform::Animator* crab = crabAnim.Get())
    for (const platform::AnimationClipPtr& clip : crab->AnimationClips())
      if (clip && clip->name == kCrabState) time = clip->length;
  StartTask(PlayStarAnim(), "PlayStarAnim");
  StartTask(PlayChestWaiting(), "PlayChestWaiting");
  StartTask(PlayCrabAnim(), "PlayCrabAnim");
  report_.lines.push_back("chest pick: " + std::to_string(TWNetwork::nrFreeSpins) + " free spins and " +
                          std::to_string(TWNetwork::nrWilds) + " wilds granted, in " +
                          std::to_string(nrSpins.size() + nrWilds.size()) + " pieces");
  HVEngine::Gameplay::PickScreens::Register(this);
}

void TWTreasureFeature::OnDestroy() {
  // Pairs with the Register in Start, so the list of pick screens is not left pointing at a
  // destroyed one.
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

bool TWTreasureFeature::PickOpen() const { return !closing && !revealing && clicks < maxClicks && AnyClosedChest(); }

std::vector<platform::GameObject*> TWTreasureFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  if (const auto all = GetInstances<TWChestClick>())
    for (TWChestClick* c : *all)
      if (c && c->Closed()) out.push_back(&c->GetGameObject());
  return out;
}

// `kind` is 0 for a skull, 1 for spins and 2 for wilds. The tallies here grow as the chest opens,
// while `spins` and `wilds` wait for the display's count. A line reads like "chest 3: 4 free spins
// (9 spins, 2 wilds so far)".
void TWTreasureFeature::Revealed(const TWChestClick& chest, int kind, int piece) {
  int index = 0;
  if (const auto all = GetInstances<TWChestClick>())
    for (std::size_t i = 0; i < all->size(); ++i)
      if ((*all)[i] == &chest) index = static_cast<int>(i) + 1;
  const std::string name = "chest " + std::to_string(index) + ": ";
  if (kind == 0) {
    report_.lines.push_back(name + "skull");
    return;
  }
  (kind == 1 ? shownSpins_ : shownWilds_) += piece;
  report_.lines.push_back(name + std::to_string(piece) + (kind == 1 ? " free spins" : " wilds") + " (" +
                          std::to_string(shownSpins_) + " spins, " + std::to_string(shownWilds_) + " wilds so far)");
}

void TWTreasureFeature::Update() {
  if (!checkAutoPlay || closing) return;
  timer += static_cast<float>(platform::Time::DeltaTime());
  // The timer is not reset here: OnChestClicked sets it to kRevealTimer, which restarts the wait
  // for the next automatic pick.
  if (timer >= kAutoPickAt) ChestClick();
}

bool TWTreasureFeature::AnyClosedChest() const {
  const auto all = GetInstances<TWChestClick>();
  if (!all) return false;
  return std::any_of(all->begin(), all->end(), [](const TWChestClick* c) { return c && c->Closed(); });
}

void TWTreasureFeature::ChestClick() {
  StopTask("PlayChestWaiting");
  // Drop chests that are gone or already open: the pick chooses among closed ones.
  std::erase_if(chests, [](const platform::Handle<TWChestClick>& h) { return !h.Get() || !h.Get()->Closed(); });
  if (chests.empty()) {
    // Fewer chests than picks: nothing is left to open, so the pick ends.
    checkAutoPlay = false;
    if (!closing) EndFeature();
    return;
  }
  // The list was just pruned and is not empty, so the range is valid and the handle below still
  // has its chest.
  const std::size_t pick = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(chests.size())));
  TWChestClick* chest = chests[pick].Get();
  chests.erase(chests.begin() + static_cast<std::ptrdiff_t>(pick));
  // Calls OnChestClicked and not OnClick, because OnClick would switch the automatic picking off.
  chest->OnChestClicked();
}

void TWTreasureFeature::EndFeature() { StartTask(Close(1)); }

// Several closes may be waiting at the same time, one for each finished count or skull. The
// `closing` flag is therefore tested after the delay, not before it.
platform::Task TWTreasureFeature::Close(float delay) {
  co_await platform::Seconds(delay);
  // The first close to finish takes effect; a second in the same frame would open a second dialog.
  if (closing) co_return;
  closing = true;
  report_.lines.push_back("chest pick closed: " + std::to_string(spins) + " of " + std::to_string(TWNetwork::nrFreeSpins) +
                          " free spins, " + std::to_string(wilds) + " of " + std::to_string(TWNetwork::nrWilds) +
                          " wilds shown; " + std::to_string(freeGames) + " free games");
  // The chests only show the grant: never more than it.
  if (spins > TWNetwork::nrFreeSpins || wilds > TWNetwork::nrWilds)
    report_.failures.push_back("the chests showed " + std::to_string(spins) + " free spins and " +
                               std::to_string(wilds) + " wilds, more than the grant");
  StopAnims();
  if (HVMusicSource* music = Music()) music->StopSound(-1);
  // The holder is looked up while this screen still stands, and the next dialog is made only after
  // the release.
  TWScreens* screens = Screens();
  Release();
  if (TWFreeSpinsWon* prefab = screens ? screens->freeSpins.Get() : nullptr)
    GetInstance(prefab);
  else
    platform::LogError("No free-spins-won template on Tidewhistle's screens holder");
}

// The waiting chests need no stop here once a chest was clicked, as PlayChestWaiting loops only
// while `clicks` is 0.
void TWTreasureFeature::StopAnims() {
  StopTask("PlayStarAnim");
  StopTask("PlayCrabAnim");
}

platform::Task TWTreasureFeature::PlayStarAnim() {
  while (Enabled()) {
    platform::Animation* star = starAnim.Get();
    if (!star) co_return;
    if (!star->IsPlaying()) star->Play();
    // The pause of 1 to 10 seconds starts after the star's clip has run out.
    co_await platform::Seconds(StateLength(star, kStarState) + platform::Random::Range(1.0f, 10.0f));
  }
}

platform::Task TWTreasureFeature::PlayCrabAnim() {
  platform::Animator* crab = crabAnim.Get();
  if (!crab) co_return;
  crab->Play(kCrabState, -1, 0);
  while (Enabled()) {
    if (platform::Animator* c = crabAnim.Get()) c->SetSpeed(kCrabSpeed);
    // At speed 0.8 a pass takes 1 / 0.8 = 1.25 times the clip's length, so a 4 s clip needs 5 s.
    // Changing kCrabSpeed means changing this factor too.
    co_await platform::Seconds(time * 1.25);
    // Speed 0 freezes the crab where the pass ended; restoring the speed lets it go on from there
    // after 10 to 20 seconds. The handle is read anew after each wait because the crab may be
    // gone.
    if (platform::Animator* c = crabAnim.Get()) c->SetSpeed(0);
    co_await platform::Seconds(platform::Random::Range(10.0f, 20.0f));
  }
}

platform::Task TWTreasureFeature::PlayChestWaiting() {
  co_await platform::Seconds(1);
  while (clicks == 0) {
    std::erase_if(chests, [](const platform::Handle<TWChestClick>& h) { return !h.Get(); });
    // An empty list would leave no valid index for the random choice below.
    if (chests.empty()) co_return;
    TWChestClick* chest =
        chests[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(chests.size())))].Get();
    auto* anim = chest->GetGameObject().GetComponent<platform::Animation>();
    if (anim && !anim->IsPlaying()) {
      anim->Play(kChestWaiting);
      PlayOnce(chestWaitSound);
    }
    // Leaves 2 seconds between one chest's wiggle and the next. A chest without an animation costs
    // just those 2 seconds.
    co_await platform::Seconds(StateLength(anim, kChestWaiting) + 2);
  }
}

// ---- chests --------------------------------------------------------------------------------------

void TWChestClick::Describe(platform::TypeBuilder<TWChestClick>& t) {
  t.Field("glow", &TWChestClick::glow)
      .Field("prizeContainer", &TWChestClick::prizeContainer)
      .Field("chestOpen", &TWChestClick::chestOpen)
      .Message("OnClick", &TWChestClick::OnClick);
}

void TWChestClick::Start() {
  HVComponent::Start();
  featureScript = PickScreen();
  TWFeaturePrize* prize = nullptr;
  if (platform::GameObject* container = prizeContainer.Get())
    if (platform::GameObject* display = container->FindChild("Prize_" + GetGameObject().Name()))
      prize = display->GetComponent<TWFeaturePrize>();
  if (!prize) platform::LogWarning("Chest '" + GetGameObject().Name() + "' has no prize display");
  prizeScript = prize;
  const platform::Handle<TWFeaturePrize> p(prize);
  // The index is the `kind` chosen in OnChestClicked. Each call holds a handle, so a display that
  // is missing or destroyed is skipped.
  AwardPrizes[0] = [p](int v) {
    if (TWFeaturePrize* d = p.Get()) d->SkullPrize(v);
  };
  AwardPrizes[1] = [p](int v) {
    if (TWFeaturePrize* d = p.Get()) d->SpinsPrize(v);
  };
  AwardPrizes[2] = [p](int v) {
    if (TWFeaturePrize* d = p.Get()) d->WildsPrize(v);
  };
}

// The collider doubles as the closed flag: opening a chest disables it, which also stops further
// taps. A chest without a collider counts as open.
bool TWChestClick::Closed() const {
  const auto* collider = GetGameObject().GetComponent<platform::Collider>();
  return collider && collider->Enabled();
}

void TWChestClick::OnClick() {
  TWTreasureFeature* pick = featureScript.Get();
  if (!pick) pick = PickScreen();
  // A player's tap ends the automatic picking, even when the tapped chest turns out to be open
  // already.
  if (pick) pick->checkAutoPlay = false;
  OnChestClicked();
}

void TWChestClick::OnChestClicked() {
  TWTreasureFeature* pick = featureScript.Get();
  if (!pick) pick = PickScreen();
  if (!pick || !Closed()) return;
  // Done before the prize is drawn, so a second call for this chest fails the Closed test and
  // cannot take another piece.
  GetGameObject().GetComponent<platform::Collider>()->SetEnabled(false);
  ++pick->clicks;
  std::vector<int>& spins = pick->nrSpins;
  std::vector<int>& wilds = pick->nrWilds;
  int kind = 0;  // the skull
  // With both lists filled, about half the draws give spins; with one filled, that one is used.
  // The skull remains only when both are empty, so it comes after the whole grant has been handed
  // out.
  if (!spins.empty() && !wilds.empty())
    kind = platform::Random::Range(0, 99) <= 49 ? 1 : 2;
  else if (!wilds.empty())
    kind = 2;
  else if (!spins.empty())
    kind = 1;
  if (kind == 0) {
    pick->Revealed(*this, 0, 0);
    if (AwardPrizes[0]) AwardPrizes[0](0);
  } else {
    std::vector<int>& list = kind == 1 ? spins : wilds;
    // Partition puts its larger pieces last, so taking from the back shows the bigger prizes of
    // each kind first.
    const int piece = list.back();
    list.pop_back();
    // Raised before the display starts, so PickOpen already answers no while the prize is being
    // shown.
    pick->revealing = true;
    pick->Revealed(*this, kind, piece);
    if (AwardPrizes[static_cast<std::size_t>(kind)]) AwardPrizes[static_cast<std::size_t>(kind)](piece);
  }
  // The pick is looked up again because the award call has run other code in between.
  if (TWTreasureFeature* again = featureScript.Get() ? featureScript.Get() : PickScreen())
    again->timer = TWTreasureFeature::kRevealTimer;
  if (auto* anim = GetGameObject().GetComponent<platform::Animation>()) {
    // The waiting wiggle may still be playing on this chest and has to give way to the opening
    // clip.
    if (anim->IsPlaying()) anim->Stop();
    if (platform::GameObject* g = glow.Get()) g->SetActive(true);
    anim->Play(kChestOpen);
  } else if (platform::GameObject* g = glow.Get()) {
    g->SetActive(true);
  }
  PlayOnce(chestOpen);
}

// ---- prize displays ---------------------------------------------------------------------------------

void TWFeaturePrize::Describe(platform::TypeBuilder<TWFeaturePrize>& t) {
  t.Field("SpinsEffect", &TWFeaturePrize::SpinsEffect)
      .Field("WildEffect", &TWFeaturePrize::WildEffect)
      .Field("spinsLabel", &TWFeaturePrize::spinsLabel)
      .Field("wildsLabel", &TWFeaturePrize::wildsLabel)
      .Field("transitionSound", &TWFeaturePrize::transitionSound)
      .Field("skullSound", &TWFeaturePrize::skullSound)
      .Field("spinsSound", &TWFeaturePrize::spinsSound)
      .Field("wildsSound", &TWFeaturePrize::wildsSound);
}

// Builds a path such as "WILDS/Wilds/Number"; a missing object or label is skipped without a
// message.
void TWFeaturePrize::SetNumber(std::string_view child, std::string_view part, int val) {
  const std::string path = std::string(child) + "/" + std::string(part) + "/Number";
  platform::GameObject* go = GetGameObject().FindChild(path);
  if (auto* label = go ? go->GetComponent<platform::Label>() : nullptr) label->SetText(std::to_string(val));
}

void TWFeaturePrize::Show(std::string_view path, bool shown) {
  if (platform::GameObject* go = GetGameObject().FindChild(path)) go->SetActive(shown);
}

void TWFeaturePrize::SkullPrize(int) {
  // Every chest is shut off first, so neither a tap nor the automatic pick can open another during
  // the second before the close.
  if (const auto all = GetInstances<TWChestClick>())
    for (TWChestClick* chest : *all)
      if (auto* collider = chest ? chest->GetGameObject().GetComponent<platform::Collider>() : nullptr)
        collider->SetEnabled(false);
  Show("SKULL", true);
  PlayOnce(skullSound);
  // The task is started on the pick screen, which it closes, and not on this display.
  if (TWTreasureFeature* pick = PickScreen()) pick->StartTask(pick->Close(1));
}

void TWFeaturePrize::SpinsPrize(int val) {
  // The number is set before the display is shown, so an old value does not flash up.
  SetNumber("FREE SPINS", "Free Spins", val);
  Show("FREE SPINS", true);
  PlayOnce(transitionSound);
  StartTask(SpinsEffects(val), "SpinsEffects");
}

void TWFeaturePrize::WildsPrize(int val) {
  SetNumber("WILDS", "Wilds", val);
  Show("WILDS", true);
  PlayOnce(transitionSound);
  StartTask(WildsEffects(val), "WildsEffects");
}

namespace {
/// After a piece's count: the pick ends once the last chest allowed (or the last chest) is open.
void AfterCount() {
  TWTreasureFeature* pick = PickScreen();
  if (pick) pick->Counted();
  // `clicks` rises at the tap but this runs 2 s later, so several counts can find the limit
  // reached. Suppose the last chest opens at 1.9 s, while the first count ends at 2 s: the close
  // comes at 3 s, and the last piece was added at 2.9 s.
  if (pick && !pick->closing && (pick->clicks >= pick->maxClicks || !pick->AnyClosedChest())) pick->EndFeature();
}
}  // namespace

// Timeline from the start: the number on the chest at 0.5 s, effect and sound at 0.85 s, the total
// at 1 s, effect off at 2 s.
platform::Task TWFeaturePrize::SpinsEffects(int val) {
  SetNumber("FREE SPINS", "Free Spins_on_chest", val);
  co_await platform::Seconds(0.5);
  Show("FREE SPINS/Free Spins_on_chest", true);
  co_await platform::Seconds(0.35);
  if (platform::GameObject* e = SpinsEffect.Get()) e->SetActive(true);
  PlayOnce(spinsSound);
  co_await platform::Seconds(0.15);
  // Looked up after the waits instead of being kept across them, as the pick may have closed by
  // then.
  if (TWTreasureFeature* pick = PickScreen()) {
    pick->spins += val;
    if (platform::Label* label = spinsLabel.Get()) label->SetText(std::to_string(pick->spins));
    pick->ResetTimer();
  }
  co_await platform::Seconds(1);
  if (platform::GameObject* e = SpinsEffect.Get()) e->SetActive(false);
  AfterCount();
}

platform::Task TWFeaturePrize::WildsEffects(int val) {
  SetNumber("WILDS", "Wilds_on_chest", val);
  co_await platform::Seconds(0.5);
  Show("WILDS/Wilds_on_chest", true);
  co_await platform::Seconds(0.35);
  if (platform::GameObject* e = WildEffect.Get()) e->SetActive(true);
  PlayOnce(wildsSound);
  // The wilds join the total at 0.85 s, together with the effect, while their label follows at 1
  // s. The spins change both at 1 s.
  if (TWTreasureFeature* pick = PickScreen()) pick->wilds += val;
  co_await platform::Seconds(0.15);
  if (TWTreasureFeature* pick = PickScreen()) {
    if (platform::Label* label = wildsLabel.Get()) label->SetText(std::to_string(pick->wilds));
    pick->ResetTimer();
  }
  co_await platform::Seconds(1);
  if (platform::GameObject* e = WildEffect.Get()) e->SetActive(false);
  AfterCount();
}

// ---- dialogs around the feature ----------------------------------------------------------------------

void TWFreeSpinsWon::Describe(platform::TypeBuilder<TWFreeSpinsWon>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV2DAttribute{true});
  t.Field("label", &TWFreeSpinsWon::label);
}

void TWFreeSpinsWon::Start() {
  HVComponent::Start();
  if (!usingTransition) TransitionCompleted();
  StartTask(ShowSpins(), "ShowSpins");
}

platform::Task TWFreeSpinsWon::ShowSpins() {
  // Shows the count of free games, not the totals the chests added up.
  if (platform::Label* l = label.Get()) l->SetText(std::to_string(freeGames));
  co_await platform::Seconds(kShowSeconds);
  Release();
  // Close stopped the pick's music, so the feature track is started before the next spin.
  if (auto* gameplay = GetInstance<TWGameplay>(false)) gameplay->PlayFeatureTrack();
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
    // The button last looked at its conditions while the feature dialog was up.
    button->Activate(false);
    // Comes after Activate, so the spin is asked for once the button has looked at its conditions
    // again.
    button->Spin();
  }
}

void TWRetriggerFreeGames::Start() {
  HVComponent::Start();
  if (!usingTransition) TransitionCompleted();
  StartTask(ShowSpins(), "ShowSpins");
}

platform::Task TWRetriggerFreeGames::ShowSpins() {
  if (platform::Label* l = label.Get()) l->SetText(std::to_string(spins));
  co_await platform::Seconds(4);
  // Unlike TWFreeSpinsWon, this dialog presses no button and starts no track when it goes.
  Release();
}

void TWFeatureDialog::Start() {
  HVComponent::Start();
  if (HVMusicSource* music = Music()) music->StopSound(-1);
  if (auto* handler = GetInstance<TWEventHandler>(false)) handler->KillWinMusic();
  // Played after both stops, so the music they end does not run under the dialog's opening sound.
  PlayOnce(startSound);
}

}  // namespace HVGS::Tidewhistle
