/*
 * Runs the fire from the server's mask to the release of the spin button. StartFire sends one
 * randomly chosen dragon to each named reel and blocks the button; flight events then reach
 * StopDragon through CanStop, and LateUpdate holds the settled dragons in place. EndFire, called
 * by the animator's state or by the time limit, brings the reels to their landing, reports where
 * the dragons settled and starts the wait that frees the button. activeDragons holds the reel
 * given to each dragon, lockedDragons the place where it settled.
 */
#include "games/emberwing/WildDragon.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/core/HVMusicSource.h"
#include "engine/network/HVNetwork.h"
#include "engine/reelsets/ReelMath.h"
#include "games/emberwing/GameNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"

namespace HVGS::EmberwingSS {

using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get(); music && clip)
    music->PlayOneShot(clip, 1);
}

bool FireEntry(std::string_view entry) { return !entry.empty() && entry != "0"; }

/// A reel or dragon index of an event's argument; none for anything but a small whole number.
std::optional<int> Index(std::string_view text) {
  // Parsed into 64 bits so that the range is checked before the cast: 2147483648 is refused
  // instead of turning into a negative index.
  std::int64_t n = 0;
  if (!platform::ParseInt64(text, n) || n < 0 || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

std::string ReelList(const std::vector<int>& reels) {
  std::string out;
  for (int reel : reels) out += (out.empty() ? "" : " ") + std::to_string(reel);
  return out.empty() ? "none" : out;
}

}  // namespace

void WildDragon::Describe(platform::TypeBuilder<WildDragon>& t) {
  t.Field("anim", &WildDragon::anim)
      .Field("spinAfterFire", &WildDragon::spinAfterFire)
      .Field("reelDragons", &WildDragon::reelDragons)
      .Field("growlSound", &WildDragon::growlSound)
      .Field("stopSound", &WildDragon::stopSound)
      .Field("flyAway", &WildDragon::flyAway);
}

void WildDragon::StartFire(Reelset* reelset) {
  auto* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  StartFire(reelset, net && net->WildMask() ? std::string_view(*net->WildMask()) : GameNetwork::kNoFire);
}

void WildDragon::StartFire(Reelset* reelset, std::string_view mask) {
  PlayOnce(growlSound);
  // Set before the condition is registered, since that condition reads the modal state.
  SetBlockModal(true);
  if (DefaultSpinReelset* button = SpinButton()) {
    const platform::Handle<WildDragon> self(this);
    button->RegisterStateUpdater(
        kBlockCondition,
        [self] {
          const WildDragon* d = self.Get();
          return d && d->CheckBlockModal();
        },
        true);
  }
  lockedDragons.clear();
  if (platform::Animator* a = anim.Get()) a->SetBool(kFireParameter, true);
  r = reelset;
  // Keeps its own copy, because the view may point into the network's string and Report reads the
  // mask only when the fire ends.
  mask_ = std::string(mask);
  firing_ = true;

  // Holds the dragons still free in this fire; empty scene slots are left out, so the Get()
  // further down is not null.
  std::vector<platform::Handle<platform::GameObject>> pool;
  for (const auto& d : reelDragons)
    if (platform::GameObject* dragon = d.Get()) {
      pool.push_back(d);
      // Hidden first, so that a dragon chosen again starts its flight over when shown.
      dragon->SetActive(false);
    }
  activeDragons.clear();
  const std::vector<std::string_view> entries = HVEngine::Reelsets::detail::SplitCommas(mask);
  // The entry's position is the reel's index: "0,1,0,1,0" sends dragons to reels 1 and 3. When the
  // pool runs dry, the remaining reels get no dragon and the fire goes on.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!FireEntry(entries[i])) continue;
    if (pool.empty()) {
      platform::LogWarning("EmberwingSS: the mask " + platform::Quoted(mask) + " names more reels than the " +
                           std::to_string(reelDragons.size()) + " dragons");
      break;
    }
    const auto k = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(pool.size())));
    const platform::Handle<platform::GameObject> dragon = pool[k];
    // Taken out of the pool, so that one dragon is never given two reels.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    dragon.Get()->SetActive(true);
    activeDragons.emplace_back(dragon, static_cast<int>(i));
  }
}

// Gives -1 for null and for a dragon without a reel in this fire. CanStop passes no negative reel,
// so such a dragon cannot settle through a flight event.
int WildDragon::ReelOf(const platform::GameObject* dragon) const {
  for (const auto& [d, reel] : activeDragons)
    if (dragon && d.Get() == dragon) return reel;
  return -1;
}

bool WildDragon::Locked(const platform::GameObject* dragon) const {
  return dragon && std::any_of(lockedDragons.begin(), lockedDragons.end(),
                               [dragon](const auto& entry) { return entry.first.Get() == dragon; });
}

void WildDragon::StopDragon(int id, int pos) {
  if (id < 0 || static_cast<std::size_t>(id) >= reelDragons.size()) return;
  platform::GameObject* dragon = reelDragons[static_cast<std::size_t>(id)].Get();
  // A dragon settles only at the reel it was given; events for other reels are ignored. A repeated
  // event is dropped too, as a second entry would play the sound again and list the reel twice in
  // the report.
  if (!dragon || ReelOf(dragon) != pos || Locked(dragon)) return;
  PlayOnce(stopSound);
  lockedDragons.emplace_back(dragon, dragon->GetTransform().LocalPosition());
}

void WildDragon::LateUpdate() {
  // The rest of a settled dragon's flight must not move it off its reel.
  for (const auto& [d, at] : lockedDragons)
    if (platform::GameObject* dragon = d.Get()) dragon->GetTransform().SetLocalPosition(at);
}

// The landing takes spinAfterFire seconds, the same time AllowSpin waits, so changing that field
// moves both.
void WildDragon::AdjustSpin() {
  if (Reelset* reelset = r.Get()) reelset->NormalizeSpin(spinAfterFire, kLandingSpacing, true);
}

void WildDragon::EndFire(bool timedOut) {
  if (!firing_) return;
  // Cleared first, so that whichever of the animator and the time limit comes second does nothing
  // and each fire is reported once.
  firing_ = false;
  if (timedOut)
    platform::LogWarning("EmberwingSS: the dragons' animator did not reach the end of the fire within " +
                         std::to_string(static_cast<int>(kFireLimit)) + " s; the fire ends now");
  if (platform::Animator* a = anim.Get()) a->SetBool(kFireParameter, false);
  AdjustSpin();
  Report(timedOut);
  if (GetGameObject().ActiveInHierarchy()) {
    StartTask(AllowSpin(), "AllowSpin");
  } else {
    // Nothing would run the wait on an inactive object: the button comes free now.
    SetBlockModal(false);
    if (DefaultSpinReelset* button = SpinButton()) button->ProcessStateUpdaters(true);
  }
}

platform::Task WildDragon::AllowSpin() {
  co_await platform::Seconds(spinAfterFire);
  // The block must go before the button's conditions are run again, or they would still find the
  // dragons modal.
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->ProcessStateUpdaters(true);
}

void WildDragon::Report(bool timedOut) {
  std::vector<int> settled, named;
  for (const auto& [d, at] : lockedDragons) settled.push_back(ReelOf(d.Get()));
  // Dragons settle in any order while the named reels are gathered in ascending order, so the
  // comparison below needs the sort: settling over 3 and then 1 still matches "0,1,0,1,0". A
  // dragon destroyed meanwhile counts as reel -1 and so shows up as a mismatch.
  std::sort(settled.begin(), settled.end());
  const std::vector<std::string_view> entries = HVEngine::Reelsets::detail::SplitCommas(mask_);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (FireEntry(entries[i])) named.push_back(static_cast<int>(i));
  PlayReport::Line("fire: " + std::to_string(settled.size()) + (settled.size() == 1 ? " dragon" : " dragons") +
                   (settled.size() == 1 ? " over reel " : " over reels ") + ReelList(settled) + " (server " + mask_ +
                   ")" + (timedOut ? ", ended by the time limit" : ""));
  if (settled != named)
    PlayReport::Failure("fire: dragons settled over reels " + ReelList(settled) + " but the server's mask " + mask_ +
                        " names reels " + ReelList(named));
}

void WildDragon::Release() {
  // The first call with flyAway set only starts the departure and delays the release by 2 s.
  // Clearing the flag lets the next call go through to the base release.
  if (flyAway) {
    if (platform::Animator* a = anim.Get()) a->SetBool(kDisappearParameter, true);
    flyAway = false;
    DelayedRelease(2);
    return;
  }
  HVComponent::Release();
}

void FlyingDragons::CanStop(std::string text) {
  const std::size_t comma = text.find(',');
  // With "2,3" this gives dragon 2 and reel 3. Without a comma the whole text is read as the
  // dragon and the reel stays unset, so the event is ignored.
  const std::optional<int> dragon = Index(std::string_view(text).substr(0, comma));
  const std::optional<int> reel =
      comma == std::string::npos ? std::nullopt : Index(std::string_view(text).substr(comma + 1));
  if (!dragon || !reel) {
    platform::LogWarning("EmberwingSS: a dragon's flight event has the argument " + platform::Quoted(text) +
                         ", not \"dragon,reel\"; ignored");
    return;
  }
  if (WildDragon* dragons = GetInstance<WildDragon>(false)) dragons->StopDragon(*dragon, *reel);
}

void StopDragonFire::OnStateEnter(platform::Animator&, std::string_view) {
  // Looks on the animator's own object first, then for an instance elsewhere. Entering the state
  // while no fire burns is harmless, because EndFire returns at once.
  WildDragon* dragons = GetGameObject().GetComponent<WildDragon>();
  if (!dragons) dragons = HVEngine::HVComponent::GetInstance<WildDragon>(false);
  if (dragons) dragons->EndFire(false);
}

}  // namespace HVGS::EmberwingSS
