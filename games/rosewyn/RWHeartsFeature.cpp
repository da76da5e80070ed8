/*
 * Runs the pick that comes before the free spins. TransitionCompleted has BuildOutcome lay down a
 * sequence of results from spinsBonus and reelsetBonus, which must be set by then. Each pick, by a
 * tap or by AutoPlay, goes through Clicked and takes the next result, whichever heart was chosen.
 * A third rose of one colour, or the last heart, leads to EndFeature, which compares the result
 * with the server's values, and then to Dismiss, which prepares the reelsets and fades the screen
 * out. Release presses the spin button. Small components serve the hearts, the panel and the
 * cupids.
 */
#include "games/rosewyn/RWHeartsFeature.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/reelsets/Reelset.h"
#include "games/rosewyn/RWEventHandler.h"
#include "games/rosewyn/RWGameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"

namespace HVGS::Rosewyn {

namespace {

// The position is the colour's number throughout: kColours, kRoses, roses, rosesWon and rosesVal
// are read with the same index 0 to 2, so a change of order must be made in all of them.
constexpr const char* kColours[] = {"pink", "yellow", "red"};
constexpr const char* kRoses[] = {"PinkRose", "YellowRose", "RedRose"};

HVEngine::HVMusicSource* Music() { return HVEngine::HVMusicSource::instance.Get(); }
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = Music(); m && clip) m->PlayOneShot(clip, 1);
}

/// The colour index of an outcome entry; -1 for "reelset".
int ColourOf(const std::string& entry) {
  // Any text that is not one of the three colours ends as -1, and Clicked treats that as a counted
  // reelset.
  for (int c = 0; c < 3; ++c)
    if (entry == kColours[c]) return c;
  return -1;
}

/// Switches the component of type `typeName` on `go` (when the type and the component exist).
void SetComponentEnabled(platform::GameObject& go, std::string_view typeName, bool on) {
  if (const platform::TypeInfo* type = platform::TypeInfo::Find(typeName))
    if (platform::Component* c = go.GetComponent(*type)) c->SetEnabled(on);
}

void SetShoot(const platform::Handle<platform::Animator>& animator, bool on) {
  if (platform::Animator* a = animator.Get()) a->SetBool("shoot", on);
}

}  // namespace

// reelsetBonus starts at 1, not 0, because one reelset counts without being won. The three empty
// optionals mean that no resumed feature has supplied strips, stops or wins.
void RWHeartsFeature::ResetStatics() {
  reelsetBonus = 1;
  spinsBonus = 0;
  reels.reset();
  stops.reset();
  wins.reset();
}

void RWHeartsFeature::Describe(platform::TypeBuilder<RWHeartsFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("cupidAnim", &RWHeartsFeature::cupidAnim)
      .Field("hearts", &RWHeartsFeature::hearts)
      .Field("roses", &RWHeartsFeature::roses)
      .Field("clickSound", &RWHeartsFeature::clickSound)
      .Field("reelsetWonSound", &RWHeartsFeature::reelsetWonSound)
      .Field("backgroundTrack", &RWHeartsFeature::backgroundTrack);
}

// 20 games give red (2) and 15 give yellow (1); every other number, 0 included, falls to pink (0).
int RWHeartsFeature::WonColour(int spins) { return spins == 20 ? 2 : spins == 15 ? 1 : 0; }

void RWHeartsFeature::Start() {
  HVComponent::Start();
  // Without a transition nothing else would open the pick, so Start does it. started_ in
  // TransitionCompleted keeps a second call from building a new sequence in the middle of a pick.
  if (!usingTransition) TransitionCompleted();
}

void RWHeartsFeature::TransitionCompleted() {
  if (started_) return;
  started_ = true;
  HVComponent::TransitionCompleted();
  if (HVEngine::HVMusicSource* m = Music(); m && backgroundTrack)
    m->PlaySound(backgroundTrack, true, false, &GetGameObject(), 1);
  // Taps are accepted from here on, while the opening animation still plays; only the idle
  // movement and the automatic picks wait for AfterStart.
  canClick = true;
  GetTransform().SetLocalScale({1, 1, 1});
  auto* anim = GetGameObject().GetComponent<platform::Animation>();
  if (anim) anim->Play();
  // Speed 0 holds the cupid on the first idle frame until AfterStart sets it to 1, once the
  // opening clip's length has passed.
  if (platform::Animator* cupid = cupidAnim.Get()) {
    cupid->Play("idle", -1, 0);
    cupid->SetSpeed(0);
  }
  StartTask(AfterStart(anim && anim->Clip() ? anim->Clip()->length : 0), "AfterStart");
  BuildOutcome();
  // Every heart may be picked, by a tap from now on or automatically later.
  notSelected.clear();
  for (int i = 0; i < static_cast<int>(hearts.size()); ++i) notSelected.push_back(i);
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("hearts pick: " + std::to_string(hearts.size()) + " hearts");
}

void RWHeartsFeature::OnDestroy() {
  // Register was given the bare pointer of this screen, so it has to be withdrawn before the
  // object goes.
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// A heart is listed while it is both unpicked and tappable. Both checks count: a tap switches the
// collider off, but an automatic pick leaves it on and only removes the index from notSelected.
std::vector<platform::GameObject*> RWHeartsFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (const int i : notSelected) {
    platform::GameObject* heart = hearts[static_cast<std::size_t>(i)].Get();
    const auto* collider = heart ? heart->GetComponent<platform::Collider>() : nullptr;
    if (collider && collider->Enabled()) out.push_back(heart);
  }
  return out;
}

platform::Task RWHeartsFeature::AfterStart(float delay) {
  co_await platform::Seconds(delay);
  if (platform::Animator* cupid = cupidAnim.Get()) {
    cupid->Play("idle", -1, 0);
    cupid->SetSpeed(1);
  }
  StartTask(PlayHeartsIdle(), "PlayHeartsIdle");
  StartTask(AutoPlay(), "AutoPlay");
}

// Lays down results that must end on the server's values. With reelsetBonus 3 and spinsBonus 15
// the mix holds two "reelset" entries, two yellow and up to two each of pink and red; it is
// shuffled and a last yellow is added. The third yellow thus comes after both reelsets, and no
// other colour can reach three. That makes 5 to 9 entries, and the screen needs as many hearts.
void RWHeartsFeature::BuildOutcome() {
  outcome.clear();
  std::vector<std::string> work(static_cast<std::size_t>(std::max(0, reelsetBonus - 1)), "reelset");
  const int won = WonColour(spinsBonus);
  for (int c = 0; c < 3; ++c) {
    // The upper bound of Range is exclusive, so a losing colour gets 0, 1 or 2 entries. A third
    // would end the pick on the wrong number of games.
    const int count = c == won ? 2 : platform::Random::Range(0, 3);
    for (int i = 0; i < count; ++i) work.emplace_back(kColours[c]);
  }
  // Draws entries at random without putting them back, which shuffles the mix; each pass removes
  // one, so the loop ends.
  while (!work.empty()) {
    const int at = platform::Random::Range(0, static_cast<int>(work.size()));
    outcome.push_back(work[static_cast<std::size_t>(at)]);
    work.erase(work.begin() + at);
  }
  outcome.emplace_back(kColours[won]);
  outcomeID = 0;
}

// The player has taken over: AutoPlay sees the flag at its next check and ends for good.
void RWHeartsFeature::HeartClicked(int index) {
  canAutoPlay = false;
  StartPick(index);
}

void RWHeartsFeature::StartPick(int index) { StartTask(Clicked(index), "Clicked"); }

platform::Task RWHeartsFeature::Clicked(int index) {
  // A heart is picked once, by a tap or an automatic pick.
  if (outcome.empty() || std::find(notSelected.begin(), notSelected.end(), index) == notSelected.end()) co_return;
  // The index stops at the last entry, so a pick beyond the sequence repeats the winning colour
  // instead of reading past the end.
  const std::string result = outcome[static_cast<std::size_t>(std::min(outcomeID, static_cast<int>(outcome.size()) - 1))];
  ++outcomeID;
  // Held false through all the waits below, so that AutoPlay and RWHeartController start no second
  // pick before this one has been shown.
  canClick = false;
  PlayOnce(clickSound);
  // Removed before the first wait, so another call for the same heart during the waits ends at the
  // check above.
  std::erase(notSelected, index);
  platform::GameObject* heart = hearts[static_cast<std::size_t>(index)].Get();
  if (!heart) co_return;
  // The heart may be destroyed during the waits, so handles are kept across them and asked again
  // after each.
  const platform::Handle<platform::GameObject> heartHandle(heart);
  platform::GameObject* show = heart->FindChild("WinRose");
  const int colour = ColourOf(result);
  if (colour < 0) {
    ++reelsetsWon;
    show = heart->FindChild("WinReels");
  } else {
    ++rosesWon[static_cast<std::size_t>(colour)];
    if (platform::GameObject* rose = heart->FindChild(std::string("WinRose/") + kRoses[colour])) rose->SetActive(true);
  }
  const platform::Handle<platform::GameObject> showHandle(show);
  SetShoot(cupidAnim, true);
  co_await platform::Seconds(kShootSeconds);
  if (platform::GameObject* h = heartHandle.Get())
    if (auto* anim = h->GetComponent<platform::Animation>()) anim->Play("ClickHeart_anim");
  co_await platform::Seconds(kHeartSeconds);
  SetShoot(cupidAnim, false);
  if (platform::GameObject* s = showHandle.Get()) s->SetActive(true);
  if (colour < 0) {
    PlayOnce(reelsetWonSound);
  } else if (static_cast<std::size_t>(colour) < roses.size()) {
    // The count already includes this rose, so the first of a colour lights "Rose1" and the third
    // "Rose3".
    const int n = rosesWon[static_cast<std::size_t>(colour)];
    if (platform::GameObject* row = roses[static_cast<std::size_t>(colour)].Get())
      if (platform::GameObject* rose = row->FindChild("Rose" + std::to_string(n))) {
        // The rose fades in: its colour proxy lets the alpha tween take over.
        SetComponentEnabled(*rose, "UIColorProxy", false);
        SetComponentEnabled(*rose, "TweenAlpha", true);
      }
  }
  // Hearts are reported from 1. The reelset count is one above reelsetsWon because of the reelset
  // that counts from the start: after two wins the line says 3.
  report_.lines.push_back(std::string("heart ") + std::to_string(index + 1) + ": " +
                          (colour < 0 ? "a counted reelset (" + std::to_string(reelsetsWon + 1) + " so far)"
                                      : std::string(kColours[colour]) + " rose (" +
                                            std::to_string(rosesWon[static_cast<std::size_t>(colour)]) + " of 3)"));
  co_await platform::Seconds(kRoseSeconds);
  // Checked after the last rose has had its time on screen. The early return leaves canClick
  // false, so no further heart opens while the screen closes.
  if (colour >= 0 && rosesWon[static_cast<std::size_t>(colour)] >= 3) {
    EndFeature(colour);
    co_return;
  }
  if (notSelected.empty()) {
    // Fewer hearts than the sequence needs: the pick ends on the server's values.
    platform::LogWarning("Rosewyn: the hearts ran out before the pick ended; it ends on the server's free games");
    EndFeature(WonColour(spinsBonus));
    co_return;
  }
  canClick = true;
}

// Both flags go down first, which stops taps and automatic picks during the closing waits. The
// games come from the colour shown, not from the server's number, so the comparison can catch a
// sequence that went wrong. After the hearts ran out the colour is the server's own, and only the
// reelset count can then differ.
void RWHeartsFeature::EndFeature(int colour) {
  canClick = false;
  canAutoPlay = false;
  freeGames = rosesVal[static_cast<std::size_t>(std::clamp(colour, 0, 2))];
  const int expected = rosesVal[static_cast<std::size_t>(WonColour(spinsBonus))];
  report_.lines.push_back("hearts pick closed: " + std::to_string(freeGames) + " free games, " +
                          std::to_string(reelsetsWon + 1) + " counted reelsets (server " + std::to_string(spinsBonus) +
                          ", " + std::to_string(reelsetBonus) + ")");
  if (freeGames != expected || reelsetsWon + 1 != reelsetBonus)
    report_.failures.push_back("the hearts pick shows " + std::to_string(freeGames) + " free games on " +
                               std::to_string(reelsetsWon + 1) + " counted reelsets, the server's are " +
                               std::to_string(spinsBonus) + " on " + std::to_string(reelsetBonus));
  StartTask(Dismiss(), "Dismiss");
}

// Puts the reelsets in order behind the screen before it fades. In a feature that was not resumed
// `reels` is empty, so strips and counters stay as they are and only ignoreWins is set. A reelset
// named in `reels` gets its strips and stops, and its counter goes back to 0.
platform::Task RWHeartsFeature::Dismiss() {
  co_await platform::Seconds(kDismissDelay);
  RWGameplay* game = GetInstance<RWGameplay>(false);
  if (game) {
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  for (HVEngine::Reelsets::Reelset* r : GetAllReelsets ? GetAllReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{}) {
    if (!HVEngine::HVComponentExtensions::isValid(r) || r->multiReelsetIndex < 0) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    RWEventHandler* handler = RWGameplay::HandlerOf(r);
    if (reels && reels->is_object() && reels->contains(key) && (*reels)[key].is_string()) {
      // Only a resumed feature names start strips.
      r->reelIDs = (*reels)[key].get<std::string>();
      // Stops that are missing or no text clear nextSpinStops, so none from an earlier round are
      // combined with the new strips.
      r->nextSpinStops = stops && stops->contains(key) && (*stops)[key].is_string()
                             ? std::optional<std::string>((*stops)[key].get<std::string>())
                             : std::nullopt;
      r->ApplyReelsAndRandomize();
      if (handler && handler->winStorage) handler->winStorage->SetValue(0);
    }
    if (handler) handler->ignoreWins = true;
  }
  if (platform::GameObject* panel = GetGameObject().FindChild("FreeSpinsWon")) panel->SetActive(true);
  // Uses the server's count, not the number of reelsets picked, so the indicators are right even
  // when the hearts ran out early.
  if (game) game->ShowCountedIndicators(reelsetBonus);
  co_await platform::Seconds(kPanelSeconds);
  HVEngine::Transitions::TransitionExtensions::ReleaseWithTransition<HVEngine::Transitions::HVFadeTransition>(this, 0);
}

// The base class releases the screen first and the spin follows, so the free games begin only once
// the pick is over. Without a spin button nothing is started.
void RWHeartsFeature::Release() {
  HVComponent::Release();
  if (auto* button = GetInstance<RWSpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

// Moves one random heart at a time, and only while picks are open. A draw that hits a heart
// already tapped, whose collider is off, moves nothing in that round.
platform::Task RWHeartsFeature::PlayHeartsIdle() {
  while (GetGameObject().ActiveInHierarchy() && !hearts.empty()) {
    platform::GameObject* heart =
        hearts[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(hearts.size())))].Get();
    auto* collider = heart ? heart->GetComponent<platform::Collider>() : nullptr;
    auto* anim = heart ? heart->GetComponent<platform::Animation>() : nullptr;
    if (collider && collider->Enabled() && canClick && anim && anim->Play("FeatureHeart_anim")) {
      const platform::AnimationClipPtr clip = anim->GetClip("FeatureHeart_anim");
      co_await platform::Seconds(clip ? clip->length : 0);
    }
    // Waited in every round, also when no heart moved; without it such rounds would follow each
    // other with no pause.
    co_await platform::Seconds(kIdleSeconds);
  }
}

// Picks for a player who does nothing. A round that falls into a running pick is passed over, not
// queued, and one tap ends the loop because canAutoPlay is never set back here.
platform::Task RWHeartsFeature::AutoPlay() {
  co_await platform::Seconds(kAutoPlayDelay);
  while (canAutoPlay && !notSelected.empty()) {
    if (canClick) StartPick(notSelected[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(notSelected.size())))]);
    co_await platform::Seconds(kAutoPlayEvery);
  }
}

// ---- a heart ---------------------------------------------------------------------------------

int RWHeartController::IndexOf(const std::string& name) {
  // All digits of the name are joined, wherever they stand: "Heart12" gives 12 and so index 11,
  // while "a3b4" would give 34 and index 33. At most nine digits are taken, which fit an int. A
  // name without digits gives -1, which is not in notSelected, so Clicked ignores it.
  std::string digits;
  for (const char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  std::int64_t n = 0;
  if (digits.empty() || digits.size() > 9 || !platform::ParseInt64(digits, n)) return -1;
  return static_cast<int>(n) - 1;
}

void RWHeartController::Start() {
  HVComponent::Start();
  // Looked up once; a heart that starts while no pick screen exists keeps an empty owner and
  // ignores taps.
  owner = GetInstance<RWHeartsFeature>(false);
}

void RWHeartController::OnClick() {
  RWHeartsFeature* screen = owner.Get();
  if (!screen || !screen->canClick) return;
  // Switched off only after canClick has been checked, so a tap during a running pick does not use
  // up the heart.
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  screen->canAutoPlay = false;
  screen->StartPick(IndexOf(GetGameObject().Name()));
}

// ---- the free spins won panel ----------------------------------------------------------------

void RWFreeSpinsWon::Describe(platform::TypeBuilder<RWFreeSpinsWon>& t) {
  t.Field("spins", &RWFreeSpinsWon::spins)
      .Field("sound", &RWFreeSpinsWon::sound)
      .Field("featureTrack", &RWFreeSpinsWon::featureTrack)
      .Field("featureTrack2", &RWFreeSpinsWon::featureTrack2);
}

void RWFreeSpinsWon::Start() {
  HVComponent::Start();
  StartTask(PlayMusicLater(), "PlayMusicLater");
  if (platform::Label* l = spins.Get()) l->SetText(std::to_string(freeGames));
  PlayOnce(sound);
}

platform::Task RWFreeSpinsWon::PlayMusicLater() {
  co_await platform::Seconds(kMusicDelay);
  // Range gives 0 or 1, so each track has an even chance. If the drawn one is not set, no track
  // starts; the other is not tried.
  const platform::AudioClipPtr& track = platform::Random::Range(0, 2) == 0 ? featureTrack : featureTrack2;
  if (HVEngine::HVMusicSource* m = Music(); m && track) m->PlaySound(track, true);
}

// ---- cupids -----------------------------------------------------------------------------------

void RWCupidController::Describe(platform::TypeBuilder<RWCupidController>& t) {
  t.Field("cupidSounds", &RWCupidController::cupidSounds).Message("OnClick", &RWCupidController::OnClick);
}

void RWCupidController::Start() {
  HVComponent::Start();
  anim = GetGameObject().GetComponent<platform::Animator>();
  // Without an animator the time keeps its initial value, and PlayClickAnim then only waits.
  if (const platform::Animator* a = anim.Get()) time = a->StateLength("CupidClick");
}

void RWCupidController::OnClick() {
  StartTask(PlayClickAnim(), "PlayClickAnim");
  // Draws between the first two sounds; a list with fewer plays none, and entries after the second
  // are not used.
  if (cupidSounds.size() >= 2) PlayOnce(cupidSounds[static_cast<std::size_t>(platform::Random::Range(0, 2))]);
}

// Holds "clicked" for the length of the click state, then drops it so that a later tap can raise
// it again. The animator is asked anew after the wait because it may be gone.
platform::Task RWCupidController::PlayClickAnim() {
  if (platform::Animator* a = anim.Get()) a->SetBool("clicked", true);
  co_await platform::Seconds(time);
  if (platform::Animator* a = anim.Get()) a->SetBool("clicked", false);
}

void cupid_clicked::Start() { cupid_controller = GetGameObject().GetComponent<platform::Animator>(); }

void cupid_clicked::endOfShooting() {
  // Only the object with this exact name clears "shoot"; on any other the call has no effect.
  if (GetGameObject().Name() != "the_cupid") return;
  if (platform::Animator* a = cupid_controller.Get()) a->SetBool("shoot", false);
}

}  // namespace HVGS::Rosewyn
