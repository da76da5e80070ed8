/*
 * Drops parachuting monkeys at the end of a free spin and turns the symbols they pass into symbol
 * 0. OnSpinStart arms canAddMonkeys; OnSpinEnd adds a monkey overlay for each reel named in
 * monkey_mask and holds back the base end of spin. DropMonkeys then starts a tween per reel, whose
 * updates convert the cells listed in featureSubs and whose completion lands the monkey.
 * monkeyCount holds the monkeys not yet launched, activeMonkeys those not yet landed; when the
 * last is down, AllLanded calls OnSpinEnd again, which now reaches the base.
 */
#include "games/jinglebark2/JK2EventHandler.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/network/HVNetwork.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/media/PathTween.h"

namespace HVGS::Jinglebark2 {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {
void ButtonRecheck() {
  if (auto* button = HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
}

/// The first live monkey overlay of the reel; -1 for none.
int MonkeyOverlay(const HVEngine::Reelsets::Reelset& reelset, int reel) {
  for (int i = 0; i < reelset.GetOverlayCount(reel); ++i)
    if (reelset.GetOverlay(reel, i) == JK2EventHandler::kMonkeyOverlay && reelset.CanDeleteOverlay(reel, i)) return i;
  return -1;
}
}  // namespace

void JK2EventHandler::Describe(platform::TypeBuilder<JK2EventHandler>& t) {
  t.Field("monkeyJumps", &JK2EventHandler::monkeyJumps)
      .Field("parachuteOpens", &JK2EventHandler::parachuteOpens)
      .Field("symbolsConverts", &JK2EventHandler::symbolsConverts);
}

JK2Network* JK2EventHandler::Network() const {
  return dynamic_cast<JK2Network*>(HVEngine::Network::HVNetwork::Instance());
}

// ---- the spin ------------------------------------------------------------------------------

void JK2EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  // State of the whole spin is reset at reel 0 alone, so the starts of the other reels leave it
  // be. Outside free games canAddMonkeys stays false and the spin ends at once.
  if (reelID == 0 && reelset) {
    canAddMonkeys = HVSharedData::freeGames > 0;
    // The strips are rebuilt from the stored ones: the last free spin's conversions go.
    if (canAddMonkeys) reelset->currentReelIDs.reset();
    converted_ = 0;
  }
  JK2EventHandlerBase::OnSpinStart(reelset, reelID);
}

void JK2EventHandler::OnSpinEnd(Reelset* reelset) {
  if (!AddParachutingMonkeys(reelset)) JK2EventHandlerBase::OnSpinEnd(reelset);
}

// Returns true when at least one monkey was added and the end of spin must wait. On five reels,
// {"0":0,"2":1,"9":1} adds one on reel 2, passes over reel 0 and logs the 9.
bool JK2EventHandler::AddParachutingMonkeys(Reelset* reelset) {
  if (!canAddMonkeys) return false;
  // Disarmed before any early return, so that the second OnSpinEnd, from AllLanded, cannot add the
  // same monkeys again.
  canAddMonkeys = false;
  monkeyReels_.clear();
  falls_.clear();
  const JK2Network* net = Network();
  if (!reelset || !net || !net->monkey_mask) return false;
  bool cleared = false;
  for (const auto& [key, value] : *net->monkey_mask) {
    if (value == 0) continue;
    // Cleared once per spin, and only if a monkey comes, because CreateMonkeyPath uses the same
    // path names, such as "monkey_2", in every spin.
    if (!cleared) {
      platform::TweenPath::ClearRegistry();
      cleared = true;
    }
    std::int64_t reel = -1;
    // Counted but never launched, a monkey off the reels would hold the spin for ever.
    if (!platform::ParseInt64(key, reel) || reel < 0 || reel >= reelset->ReelsCount()) {
      platform::LogWarning("Jinglebark2: \"monkey_mask\" key " + platform::Quoted(key) +
                           " is no reel of the reelset; no monkey added");
      continue;
    }
    // DropMonkeys makes one fall per reel, so a reel counted twice would leave a monkey without a
    // fall.
    if (std::find(monkeyReels_.begin(), monkeyReels_.end(), static_cast<int>(reel)) != monkeyReels_.end()) {
      platform::LogWarning("Jinglebark2: \"monkey_mask\" names reel " + key + " twice; one monkey added");
      continue;
    }
    AddMonkey(*reelset, static_cast<int>(reel));
  }
  if (monkeyReels_.empty()) return false;
  StartTask(DropMonkeys(platform::Handle<Reelset>(reelset)), "DropMonkeys");
  return true;
}

void JK2EventHandler::AddMonkey(Reelset& reelset, int reel) {
  // Both counts rise together here and part later: monkeyCount drops at the launch, activeMonkeys
  // at the landing.
  ++monkeyCount;
  ++activeMonkeys;
  monkeyReels_.push_back(reel);
  if (auto* button = GetInstance<JK2SpinReelset>(false)) {
    // The updater holds a handle, not this: once the handler is gone it answers false.
    const platform::Handle<JK2EventHandler> self(this);
    button->RegisterStateUpdater(
        kCountUpdater,
        [self] {
          const JK2EventHandler* h = self.Get();
          return h && h->CheckMonkeyCount();
        },
        true);
  }
  reelset.DeleteOverlay(reel, kAboveRow, true);
  reelset.AddOverlay(reel, kAboveRow, kMonkeyOverlay, false, true, 0, false, 0, 1, true, false, true, true);
}

platform::Task JK2EventHandler::DropMonkeys(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kDropDelay);
  Reelset* r = reelset.Get();
  falls_.reserve(monkeyReels_.size());
  // If the reelset went during the delay, r is null, no fall is made and every monkey is counted
  // as lost below.
  for (int reel = 0; r && reel < r->ReelsCount(); ++reel) {
    if (std::find(monkeyReels_.begin(), monkeyReels_.end(), reel) == monkeyReels_.end()) continue;
    const int instance = MonkeyOverlay(*r, reel);
    if (instance >= 0) CreateMonkeyPath(*r, reel, instance);
  }
  // A monkey with nothing to drop (no monkey template in the scene, or the reelset gone) is down at once.
  const int lost = monkeyCount;
  // CreateMonkeyPath has taken each launched monkey off the count. With three added and two
  // launched, one is lost: activeMonkeys goes from 3 to 2 and the spin waits for the two falls.
  if (lost <= 0) co_return;
  platform::LogWarning("Jinglebark2: " + std::to_string(lost) + " monkey(s) had no overlay to drop; counted as landed");
  monkeyCount = 0;
  ButtonRecheck();
  activeMonkeys -= lost;
  if (activeMonkeys <= 0) AllLanded(r);
}

void JK2EventHandler::CreateMonkeyPath(Reelset& reelset, int reel, int instance) {
  (void)instance;
  if (--monkeyCount == 0) ButtonRecheck();
  PlayOnce(monkeyJumps);
  // Positions are fractions of the reelset, with y growing upwards. On five reels, reel 2 has x =
  // 2.5 / 5 = 0.5; with 3 visible rows of at most 3, the fall starts at y = 3.5 / 3, about 1.17,
  // half a row above the window. The floor of 1 keeps the division from meeting zero.
  const int v = reelset.GetVisibleSymbols(reel);
  const float m = static_cast<float>(std::max(1, reelset.GetMaxVisibleSymbols()));
  const float x = (static_cast<float>(reel) + 0.5f) / static_cast<float>(reelset.ReelsCount());
  const std::array<platform::Vec3, 2> nodes{platform::Vec3{x, (static_cast<float>(v) + 0.5f) / m, 0},
                                            platform::Vec3{x, (static_cast<float>(kDestination) + 0.5f) / m, 0}};
  auto* path = GetGameObject().AddComponent<platform::TweenPath>();
  path->nodes.assign(nodes.begin(), nodes.end());
  path->SetPathName("monkey_" + std::to_string(reel));

  platform::GameObject* node = platform::GameObject::Create(
      "monkey_" + std::to_string(reel) + "_" + std::to_string(kDestination), &GetGameObject());
  platform::Transform& t = node->GetTransform();
  t.SetLocalPosition(nodes[0]);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalEulerAngles({0, 0, 0});

  // Stored before the tween starts, because its callbacks look the fall up in this list.
  falls_.push_back(Fall{
      PathParams{platform::Handle<Reelset>(&reelset), platform::Handle<platform::GameObject>(node), reel, kDestination},
      false});
  // The callbacks keep an index, which stays valid when the list grows; their size test covers a
  // list cleared in the meantime.
  const std::size_t at = falls_.size() - 1;
  const platform::Handle<JK2EventHandler> self(this);
  auto update = [self, at] {
    if (JK2EventHandler* h = self.Get(); h && at < h->falls_.size()) h->MonkeyParachuteUpdate(h->falls_[at].params);
  };
  auto complete = [self, at] {
    if (JK2EventHandler* h = self.Get(); h && at < h->falls_.size()) h->MonkeyParachuteCompleted(h->falls_[at].params);
  };
  // The time grows with the rows to cross: a reel with 4 visible rows takes one kRowSeconds longer
  // than a reel with 3.
  const float seconds = static_cast<float>(v - kDestination) * kRowSeconds;
  platform::PathTween::Move(*node, nodes, seconds, platform::Ease::InSine, std::move(update), std::move(complete));
  reelset.SetPositionOffset(reel, kAboveRow, node, true, false, nullptr);
  StartTask(PlayParachuteOpens());
}

platform::Task JK2EventHandler::PlayParachuteOpens() {
  co_await platform::Seconds(kParachuteDelay);
  PlayOnce(parachuteOpens);
}

// ---- the fall --------------------------------------------------------------------------------

void JK2EventHandler::MonkeyParachuteUpdate(const PathParams& params) {
  Reelset* reelset = params.reelset.Get();
  const platform::GameObject* node = params.node.Get();
  const JK2Network* net = Network();
  if (!reelset || !node || !net || !net->featureSubs) return;
  const int reel = params.reelID;
  const int v = reelset->GetVisibleSymbols(reel);
  const float m = static_cast<float>(reelset->GetMaxVisibleSymbols());
  // Rows count from the bottom here, symbol positions from the top. With 3 rows, a y of 0.7
  // including kRowLead gives row 2 and covers position 0; 0.4 gives row 1 and covers positions 0
  // and 1. Each update starts again from the top, so a long frame that skips a row still converts
  // it.
  const int row = std::max(0, static_cast<int>((node->GetTransform().LocalPosition().y + kRowLead) * m));
  if (row >= v) return;  // still above the window
  for (int r = 0; r < v - row; ++r) {
    // A cell already showing symbol 0 is passed over, so its sound and the converted_ count do not
    // repeat with every update.
    if (reelset->GetSymbolID(reel, r) == 0) continue;
    const auto& subs = *net->featureSubs;
    const bool named =
        std::any_of(subs.begin(), subs.end(), [&](const auto& s) { return s.reel == reel && s.pos == r; });
    if (!named) continue;
    reelset->DeleteOverlay(reel, r, true);
    reelset->SetReelItem(reel, r, 0, false);
    ++converted_;
    PlayOnce(symbolsConverts);
  }
}

void JK2EventHandler::MonkeyParachuteCompleted(const PathParams& params) {
  // Only a fall not yet landed matches, since landing one twice would lower activeMonkeys twice
  // and end the spin too early.
  for (Fall& f : falls_)
    if (!f.landed && f.params.reelID == params.reelID && f.params.node == params.node) return Landed(f);
}

void JK2EventHandler::Landed(Fall& fall) {
  fall.landed = true;
  Reelset* reelset = fall.params.reelset.Get();
  if (reelset) {
    const int instance = MonkeyOverlay(*reelset, fall.params.reelID);
    if (instance >= 0) reelset->DeleteOverlay(fall.params.reelID, instance);
  }
  // Read out before AllLanded, which ends the spin; fall is not touched after that call.
  platform::GameObject* node = fall.params.node.Get();
  if (--activeMonkeys == 0) AllLanded(reelset);
  if (node) SafeDestroy(node);
}

void JK2EventHandler::AllLanded(Reelset* reelset) {
  // DropMonkeys can arrive with the count below zero, and the button must be rechecked with no
  // monkey left.
  activeMonkeys = 0;
  ButtonRecheck();
  if (reelset) {
    // The reels are populated before Report reads their symbols, and the report is written before
    // the base ends the spin.
    reelset->PopulateWithOverlays(false);
    Report(*reelset);
    // canAddMonkeys is off: this goes straight to the base end of spin.
    OnSpinEnd(reelset);
  }
  for (platform::TweenPath* path : GetGameObject().GetComponents<platform::TweenPath>())
    platform::Engine::Destroy(path);
}

void JK2EventHandler::FixedUpdate() {
  JK2EventHandlerBase::FixedUpdate();
  // A monkey whose object went before it landed would hold the spin for ever.
  for (Fall& f : falls_)
    if (!f.landed && !f.params.node.Get()) {
      platform::LogWarning("Jinglebark2: the monkey of reel " + std::to_string(f.params.reelID) +
                           " is gone before it landed; counted as landed");
      Landed(f);
    }
}

// Tells whether monkeys are still out, even when no tween was shortened.
bool JK2EventHandler::AccelerateMonkeys() {
  if (activeMonkeys <= 0) return false;
  for (const Fall& f : falls_) {
    const platform::GameObject* node = f.landed ? nullptr : f.params.node.Get();
    auto* tween = node ? node->GetComponent<platform::PathTween>() : nullptr;
    if (!tween) continue;
    const float total = tween->Duration(), run = tween->Elapsed();
    // Only the time left shrinks. At 0.5 s of a 2 s fall, 1.5 s are left; if that is at least
    // kAccelerateLeft, the new duration is 0.5 + 1.5 * kAccelerateShare. Repeated calls shorten it
    // further until less than kAccelerateLeft remains.
    if (total - run >= kAccelerateLeft) tween->SetDuration(run + (total - run) * kAccelerateShare);
  }
  return true;
}

// Checks the reels against the server's list, cell by cell. If one of five listed cells, position
// 2 of reel 3, shows another symbol, the line reads "monkeys on reels 1 3: 4 cells wild (server
// 5)" and the failure names 3:2. Cells that were symbol 0 before the fall count as shown too.
// Without substitutions both numbers are 0 and no failure is written.
void JK2EventHandler::Report(const Reelset& reelset) {
  const JK2Network* net = Network();
  std::string reels, wrong;
  for (int reel : monkeyReels_) reels += " " + std::to_string(reel);
  std::size_t server = 0;
  int shown = 0;
  if (net && net->featureSubs) {
    server = net->featureSubs->size();
    for (const auto& s : *net->featureSubs) {
      if (reelset.GetSymbolID(s.reel, s.pos) == 0)
        ++shown;
      else
        wrong += " " + std::to_string(s.reel) + ":" + std::to_string(s.pos);
    }
  }
  PlayReport::Line("monkeys on reels" + reels + ": " + std::to_string(shown) + (shown == 1 ? " cell" : " cells") +
                   " wild (server " + std::to_string(server) + ")");
  if (!wrong.empty()) PlayReport::Failure("cells the server converted that show no symbol 0 (reel:row):" + wrong);
}

}  // namespace HVGS::Jinglebark2
