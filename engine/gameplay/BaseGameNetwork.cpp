/*
 * Turns the server's answers into the state that the landing code and the next press read. A spin
 * answer goes through ProcessSpinResponseSS, which writes the shared feature values and the
 * reelset's stops, strips and win; CheckSpinOutcome has to follow it, because processing would
 * write back the stops that the check clears. Resuming a feature fills the same fields from the
 * block kept from an earlier visit. Missing or malformed values end as nullopt or zero with a log
 * line, not as an exception.
 */
#include "engine/gameplay/BaseGameNetwork.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/GameNetworkDetail.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/reelsets/PayoutManager.h"
#include "platform/core/Log.h"
#include "platform/data/CommaParts.h"
#include "platform/data/Json.h"
#include "platform/data/Number.h"

namespace HVEngine::Gameplay {

using Network::SSFeatureData;

namespace {

}  // namespace

namespace detail {

// Takes a string as it stands and an integer as its decimal digits, so 12 and "12" both give "12".
// A fraction or a boolean gives nullopt, just like a missing key.
std::optional<std::string> FeatureText(const SSFeatureData& feature, std::string_view key) {
  const platform::Json* v = feature.get(key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  return std::nullopt;
}

std::optional<int> FeatureCount(const SSFeatureData& feature, std::string_view key) {
  const std::optional<std::string> text = FeatureText(feature, key);
  std::int64_t n = 0;
  // Parsed at 64 bits and bounded before the cast, so 3000000000 is refused instead of wrapping to
  // a negative count.
  if (!text || !platform::ParseInt64(*text, n) || n < std::numeric_limits<std::int32_t>::min() ||
      n > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<int>(n);
}

// Returns the reason the stops cannot be landed on, or nullopt when each reel has one inside its
// strip. ShiftReels relies on this: it parses the same text afterwards and ignores the parse
// result.
std::optional<std::string> CheckStops(Reelsets::Reelset& reelset, const Network::OptText& stops) {
  if (!stops || stops->empty()) return std::string("no stops");
  const platform::CommaParts parts(*stops);
  if (static_cast<int>(parts.size()) < reelset.ReelsCount()) return "fewer stops than reels in \"" + *stops + "\"";
  int i = 0;
  for (const std::string_view part : parts) {
    // Surplus stops are ignored: with three reels, "4,17,0,9" passes and the 9 is never looked at.
    if (i >= reelset.ReelsCount()) break;
    std::int64_t stop = 0;
    const int length = reelset.AppliedReelHeight(i);
    // Stops count from zero, so a reel of 30 cells takes 0 to 29 and refuses 30.
    if (!platform::ParseInt64(part, stop) || stop < 0 || stop >= length)
      return "stop \"" + std::string(part) + "\" outside the " + std::to_string(length) + " cells of reel " +
             std::to_string(i);
    ++i;
  }
  return std::nullopt;
}

}  // namespace detail

using detail::FeatureCount;
using detail::FeatureText;

// Null both when the handle is empty and when the component does not implement the interface.
IDefaultGameplay* BaseGameNetwork::GameplayInstance() const { return dynamic_cast<IDefaultGameplay*>(gameplay_.Get()); }

void BaseGameNetwork::SetGameplayInstance(HVComponent* controller) { gameplay_ = controller; }

void BaseGameNetwork::CustomStart() {
  SetGameplayInstance(HVComponent::GetInstance("DefaultGameplay", false));
  if (WeeklyRaceStart.Value() > 0 && Network::playerServices.ShowWeeklyRaceGame)
    Network::playerServices.ShowWeeklyRaceGame();
  HVNetwork::CustomStart();
}

// ---- spins ----------------------------------------------------------------------------

platform::Task BaseGameNetwork::PostSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostNormalSpinData<SSSpinResponse>(form, r, result, [](SSSpinResponse a) { return a; });
}

platform::Task BaseGameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostFeatureSpinData<SSSpinResponse>(form, r, result, [](SSSpinResponse a) { return a; });
}

void BaseGameNetwork::UpdatePendingBet(Reelset* r) {
  // Takes off what OnSpin added for this reelset: two reelsets at 50 make 100 pending, then 50,
  // then 0 as the answers arrive. The reelset is null if it went away during the request.
  if (r) pendingBet -= r->currentBet;
}

void BaseGameNetwork::ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) {
  if (!reelset || !result.res) return;
  const SSSpinResponse::SSSpinData& d = *result.res;
  reelset->currentSpinID = d.spin_id;
  spinID = d.spin_id;
  if (d.unfinished_gamble) {
    finishPreviousSpinGamble = d.unfinished_gamble->spin_id;
    Gambles::HVGamble::SetHistory(d.unfinished_gamble->gamble_history);
    Gambles::HVGamble::gambleCard = d.unfinished_gamble->gamble_card;
    Gambles::HVGamble::gambleFinished = d.unfinished_gamble->finished;
  } else {
    // OnSpin treats a set id as a win still open to the gamble and adds it to pendingWinSS, so a
    // settled gamble must not leave its id behind.
    finishPreviousSpinGamble.reset();
  }
  // A reelset whose override answers false leaves the feature id, the free games and the win meter
  // untouched.
  if (CarriesFeatureState(*reelset)) {
    if (d.feature) {
      featureID = FeatureText(*d.feature, "feature_id");
      const std::optional<int> left = FeatureCount(*d.feature, "spins_left");
      if (!left)
        platform::LogError("Feature without a count of free games on '" + reelset->GetGameObject().Name() + "'");
      // An unreadable count becomes 0, so it cannot keep the previous answer's free games alive.
      freeGames = left.value_or(0);
    } else {
      playerWin.SetValue(0);
      freeGames = 0;
    }
  }
  // Reset before the hooks run, so a hook can set its own multiplier and the last spin's never
  // carries over. OnSpin copies the value into the reelset at the next press.
  winMultiplier = 1;
  if (d.feature)
    CustomProcessFeatureSS(reelset, result);
  else
    CustomProcessNormalSS(reelset, result);
  // OnSpin counted the last win as balance here until an answer arrived.
  pendingWinSS = 0;
  // The hooks have already run, so whatever they wrote to the stops, strip ids or win is replaced
  // from here on.
  reelset->nextSpinStops = d.stop_stops;
  pendingReels = d.stop_reels;
  // Only names the strips; ShiftReels applies them once every reel has left its starting position.
  reelset->reelIDs = d.stop_reels;
  reelset->currentWin = d.paytable_win;
  reelset->SetPaylineMatches(d.matches);
  // An absent or empty list keeps the bets received earlier.
  if (d.valid_line_bets && !d.valid_line_bets->empty()) {
    PlayerBetLines::server_bets = d.valid_line_bets;
    if (auto* panel = HVComponent::GetInstance<PlayerBetLines>(false)) panel->UpdateFromServer();
  }
}

std::optional<std::string> BaseGameNetwork::CheckSpinOutcome(Reelset* reelset, const SSSpinResponse& answer) {
  // Offline reelsets and answers without a result are not checked, so nullopt means only that no
  // bad stop was found.
  if (!reelset || reelset->offline || !answer.res) return std::nullopt;
  std::optional<std::string> bad = detail::CheckStops(*reelset, answer.res->stop_stops);
  if (bad) {
    reelset->nextSpinStops.reset();
    *bad = "'" + reelset->GetGameObject().Name() + "': " + *bad;
  }
  return bad;
}

// ---- feature values ------------------------------------------------------------------

std::optional<int> BaseGameNetwork::ReadCount(const platform::Json* value, std::string_view key) {
  // A key that was not sent is normal and stays silent; only a value that was sent but cannot be
  // read is logged below.
  if (!value) return std::nullopt;
  std::optional<std::string> text;
  if (value->is_string()) text = value->get<std::string>();
  if (value->is_number_integer()) text = value->dump();
  std::int64_t n = 0;
  if (!text || !platform::ParseInt64(*text, n) || n < std::numeric_limits<std::int32_t>::min() ||
      n > std::numeric_limits<std::int32_t>::max()) {
    platform::LogWarning("Feature value \"" + std::string(key) + "\" is no whole number: " +
                         platform::Quoted(value->dump()) + "; read as absent");
    return std::nullopt;
  }
  return static_cast<int>(n);
}

std::optional<int> BaseGameNetwork::ReadCount(const Network::SSFeatureData& feature, std::string_view key) {
  return ReadCount(feature.get(key), key);
}

// ---- feature ---------------------------------------------------------------------------

void BaseGameNetwork::ResumeUnfinishedFeatureSS() {
  if (!unfinishedFeature || !online) return;
  winMultiplier = 1;
  featureID = FeatureText(*unfinishedFeature, "feature_id");
  if (!featureID) platform::LogError("Unfinished feature without a feature id");
  if (const std::optional<std::string> reels = FeatureText(*unfinishedFeature, "start_reels")) {
    const std::vector<Reelset*> all = GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{};
    if (!all.empty() && all.front()) {
      all.front()->reelIDs = reels;
      // These are the stops already shown, not a landing to come, so they go to currentSpinStops.
      // A block without "start_stops" clears it.
      all.front()->currentSpinStops = FeatureText(*unfinishedFeature, "start_stops");
    }
  }
  CustomResumeFeature();
}

platform::Task BaseGameNetwork::AddFeature(std::function<void()> onSuccess) {
  // The wait spans frames, so the component is looked up through a handle each time instead of
  // through this.
  const platform::Handle<BaseGameNetwork> self(this);
  if (!GameplayInstance())
    platform::LogWarning("No gameplay controller: the feature does not wait for the win counter");
  while (true) {
    BaseGameNetwork* n = self.Get();
    IDefaultGameplay* gameplay = n ? n->GameplayInstance() : nullptr;
    // A controller that disappears during the wait ends it too; otherwise onSuccess would be held
    // back for good.
    if (!gameplay || gameplay->WinCounterCompleted()) break;
    co_await platform::NextFrame();
  }
  while (true) {
    auto* dialog = HVComponent::GetInstance<HVFeatureDialog>(false);
    // No dialog counts as done. It is looked up anew each frame because it may be released between
    // two frames.
    if (!dialog || dialog->done) break;
    co_await platform::NextFrame();
  }
  if (onSuccess) onSuccess();
}

bool BaseGameNetwork::ApplyNextReelIDs(Reelset& reelset) {
  if (!nextReelIDs || nextReelIDs->empty()) return false;
  reelset.reelIDs = nextReelIDs;
  // Applied at once, unlike the strips of a spin answer, which wait in reelIDs for ShiftReels.
  reelset.ApplyReelIDs();
  return true;
}

// ---- awards ------------------------------------------------------------------------------

bool BaseGameNetwork::AwardHandler(const Network::EventData& evt) {
  if (!evt.event || *evt.event != "award") return false;
  AwardEvent award;
  std::string error;
  if (!evt.data || !platform::ParseJson(*evt.data, award, &error)) {
    // Marked all the same: an unreadable award would be offered at every step.
    platform::LogError("Unreadable award event " + std::to_string(evt.created_time));
  } else if (award.game_name) {
    // While an award is queued, AllowSpin refuses new spins. An award without a game name queues
    // nothing but is still marked below.
    HVAward::QueueAward(*award.game_name);
  }
  Network::HVGameEvents::MarkAsViewed(evt);
  return true;
}

// ---- game table delegates -------------------------------------------------------------

platform::Task BaseGameNetwork::GetPaytableSS(Network::HVNetwork* netObj, std::string paytableURL) {
  if (!netObj) co_return;
  auto form = std::make_shared<platform::Form>();
  form->Add("game_session_id", sessionID.value_or(std::string()));
  // Shared with the callback, so the slot outlives whichever of the two ends first.
  auto answer = std::make_shared<std::optional<Network::PaytableResponse>>();
  std::function<void(Network::PaytableResponse)> keep = [answer](Network::PaytableResponse r) {
    *answer = std::move(r);
  };
  co_await netObj->TalkToServer<Network::PaytableResponse>(paytableURL, form, "", keep, nullptr, nullptr, nullptr, 0);
  // Without an answer the payouts loaded before stay in place.
  if (*answer) Reelsets::PayoutManager::server_payouts = (*answer)->paytable;
}

platform::Task BaseGameNetwork::StartGameSessionSS(Network::HVNetwork* netObj, std::string gameShortName,
                                                   std::function<void()> onSuccess, TextCallback onFailure) {
  if (!netObj) {
    if (onFailure) onFailure("no network");
    co_return;
  }
  co_await netObj->BaseStartGameSessionSS<BaseSessionResponse, Network::SSSessionData>(gameShortName, nullptr,
                                                                                       onSuccess, onFailure);
}

void BaseGameNetwork::ResetStatics() {
  featureSpinID.reset();
  featureID.reset();
  nextReelIDs.reset();
}

}  // namespace HVEngine::Gameplay
