/*
 * Carries the server's answers into the two machines and into the static pots and grant. A
 * paytable fetch leaves one table in PayoutManager::server_payouts and the other in
 * featurePaytable; ApplyPaytablesSS then deals them out, so it has to run after the fetch. A free
 * spin's answer passes through WrapFeatureAnswer, which parks its pots in pending_, and
 * CustomProcessFeatureSS takes them out once the spin id matches. A resumed feature is read from
 * unfinishedFeature instead and updates the grant but not the pots.
 */
#include "games/tidewhistle/TWNetwork.h"

#include <limits>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/PayoutManager.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Tidewhistle {

using HVEngine::Network::SSFeatureData;
using HVEngine::Reelsets::PayoutManager;

namespace {

const HVGS::GameRowBinding kRow{"tidewhistle", &TWNetwork::GameURLSS, {}, &TWNetwork::GetPaytableSS};


constexpr std::string_view kFolder = "tidewhistle";

// Clamps instead of casting straight away: with a 32-bit int, 3000000000 becomes 2147483647 rather
// than wrapping to a negative count.
int ToCount(std::int64_t n) {
  if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(n);
}

/// The grant key `key`: its count, or `fallback` (logged when the key is there but unreadable).
std::optional<int> GrantKey(const SSFeatureData& feature, std::string_view key) {
  const platform::Json* v = feature.get(key);
  // An absent key is ordinary and stays silent, while a present key that does not parse is logged.
  // Both come back as no value, so ReadGrant treats them alike.
  if (!v) return std::nullopt;
  const std::optional<std::int64_t> n = TWNetwork::ReadInt(v);
  if (!n) {
    platform::LogWarning("Feature \"" + std::string(key) + "\" is no whole number: " + platform::Quoted(v->dump()));
    return std::nullopt;
  }
  return ToCount(*n);
}

// The first reelset whose object name matches exactly; null without a gameplay instance or a
// match, so callers must check.
HVEngine::Reelsets::Reelset* Named(HVEngine::Gameplay::IDefaultGameplay* gameplay, std::string_view name) {
  if (!gameplay) return nullptr;
  for (HVEngine::Reelsets::Reelset* r : gameplay->GetReelsets())
    if (r && r->GetGameObject().Name() == name) return r;
  return nullptr;
}

}  // namespace

void TWNetwork::ResetStatics() {
  pollyPot = peggyPot = piratePot = 0;
  awarded = std::string();
  nrWilds = nrFreeSpins = 0;
  pollyWon = peggyWon = pirateWon = 0;
}

// ---- game table delegates ------------------------------------------------------------

std::optional<std::string> TWNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath(kFolder, type);
}

platform::Task TWNetwork::GetPaytableSS(HVEngine::Network::HVNetwork* netObj, std::string paytableURL) {
  if (!netObj) co_return;
  auto form = std::make_shared<platform::Form>();
  form->Add("game_session_id", sessionID.value_or(std::string()));
  // Shared with the callback, so the slot stays valid however long the callback is held. It stays
  // empty when no answer is delivered.
  auto answer = std::make_shared<std::optional<TWPaytableResponse>>();
  std::function<void(TWPaytableResponse)> keep = [answer](TWPaytableResponse r) { *answer = std::move(r); };
  co_await netObj->TalkToServer<TWPaytableResponse>(paytableURL, form, "", keep, nullptr, nullptr, nullptr, 0);
  // Without an answer the tables of the last fetch stay.
  if (!*answer) co_return;
  const auto& tables = (*answer)->paytable;
  // An answer that has no paytable block clears both tables, unlike a failed fetch.
  PayoutManager::server_payouts = tables ? tables->game_paytable : std::nullopt;
  featurePaytable = tables ? tables->feature_paytable : std::nullopt;
}

void TWNetwork::ApplyPaytablesSS() {
  // server_payouts is the one slot through which a table reaches UpdateFromServer, and the loop
  // overwrites it for each machine. Without this copy, a base machine listed after the free-game
  // machine would be given the feature table.
  const std::optional<HVEngine::Network::PaytableContent> game = PayoutManager::server_payouts;
  if (HVEngine::Gameplay::IDefaultGameplay* gameplay = GameplayInstance()) {
    for (Reelset* r : gameplay->GetReelsets()) {
      if (!r) continue;
      const std::string& name = r->GetGameObject().Name();
      if (name == kBaseReelset)
        PayoutManager::server_payouts = game;
      else if (name == kFeatureReelset)
        PayoutManager::server_payouts = featurePaytable;
      else
        continue;
      // The free-game machine is hidden until a feature: its table is found on its object.
      PayoutManager* payouts = r->payouts.Get();
      if (!payouts) payouts = r->GetGameObject().GetComponent<PayoutManager>();
      if (payouts) payouts->UpdateFromServer();
    }
  }
  // The slot is emptied even when there is no gameplay instance, so another call needs a new fetch
  // first to have a base table to hand out.
  PayoutManager::server_payouts.reset();
}

// ---- readers ----------------------------------------------------------------------------

std::optional<std::int64_t> TWNetwork::ReadInt(const platform::Json* value) {
  if (!value) return std::nullopt;
  std::int64_t n = 0;
  if (value->is_string() && platform::ParseInt64(value->get_ref<const std::string&>(), n)) return n;
  // Dumping the number sends it through the same parser as a text: 5 and "5" both give 5, while
  // 5.5 gives none.
  if (value->is_number_integer() && platform::ParseInt64(value->dump(), n)) return n;
  return std::nullopt;
}

// A later answer changes only the keys it carries. For example, a first block with just
// "spins_left": "8" gives 8 free spins and 0 wilds; a following block with neither grant key
// leaves both as they are.
void TWNetwork::ReadGrant(const SSFeatureData& feature, bool first) {
  const std::optional<int> wilds = GrantKey(feature, "nr_wilds");
  const std::optional<int> spins = GrantKey(feature, "freespins");
  if (wilds)
    nrWilds = *wilds;
  else if (first)
    nrWilds = 0;
  if (spins) {
    nrFreeSpins = *spins;
  } else if (first) {
    // The pick must not show an earlier feature's grant: the free games the block counts.
    const std::optional<std::int64_t> left = ReadInt(feature.get("spins_left"));
    nrFreeSpins = left ? ToCount(*left) : 0;
  }
}

void TWNetwork::ReadPots(const TWJackpots& jackpots) {
  // Each key is paired with the static it fills, so the three pots share one set of rules: "500"
  // stores 500, "abc" or a missing key keeps the old value, and a bare JSON number 500 stores 0.
  const struct {
    std::string_view key;
    std::int64_t* pot;
  } pots[] = {{"polly", &pollyPot}, {"peggy", &peggyPot}, {"pirate", &piratePot}};
  for (const auto& p : pots) {
    const platform::Json* v = jackpots.get(p.key);
    if (!v) {
      platform::LogWarning("Pot \"" + std::string(p.key) + "\" missing from the answer; it keeps its value");
      continue;
    }
    if (!v->is_string()) {
      *p.pot = 0;  // a value that is not a text counts as 0
      continue;
    }
    std::int64_t n = 0;
    if (platform::ParseInt64(v->get_ref<const std::string&>(), n))
      *p.pot = n;
    else
      platform::LogWarning("Pot \"" + std::string(p.key) + "\" is no whole number: " +
                           platform::Quoted(v->get_ref<const std::string&>()) + "; it keeps its value");
  }
  // A missing "awarded" leaves the earlier name standing; one that is present but not a text sets
  // null.
  if (const platform::Json* won = jackpots.get("awarded"))
    awarded = won->is_string() ? std::optional<std::string>(won->get<std::string>()) : std::nullopt;
}

// ---- spins ---------------------------------------------------------------------------------

platform::Task TWNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  // An answerless post leaves no pots of an earlier one behind.
  pending_.reset();
  // The callback holds a handle, not a raw pointer, because the component can be gone by the time
  // the answer arrives; an empty response is then passed on.
  const platform::Handle<TWNetwork> self(this);
  std::function<SSSpinResponse(TWFeatureSpinResponseRaw)> wrap = [self](TWFeatureSpinResponseRaw raw) {
    TWNetwork* n = self.Get();
    return n ? n->WrapFeatureAnswer(std::move(raw)) : SSSpinResponse{};
  };
  co_await PostFeatureSpinData<TWFeatureSpinResponseRaw>(form, r, result, wrap);
}

TWNetwork::SSSpinResponse TWNetwork::WrapFeatureAnswer(TWFeatureSpinResponseRaw raw) {
  TWFeatureSpinResponse answer;
  if (raw.res) {
    // answer.res takes over only the shared spin fields, so the pots are copied out separately.
    answer.jackpots = raw.res->jackpots;
    answer.res = std::move(*raw.res);
  }
  // The spin cycle passes the answer on as its base record: the pots wait
  // here for the processing of this very answer.
  pending_ = PendingPots{answer.res ? answer.res->spin_id : std::nullopt, std::move(answer.jackpots)};
  return SSSpinResponse(std::move(answer));
}

void TWNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (!result.res || !result.res->feature) return;
  // Moving from an optional leaves it engaged, hence the explicit reset: the pots can be applied
  // once only.
  std::optional<PendingPots> pots = std::move(pending_);
  pending_.reset();
  // After a paid spin nothing is pending, so this is false and the block is read as the feature's
  // first. After a free spin the parked id equals the answer's id, so the grant is only updated
  // and the pots are read.
  const bool freeAnswer = pots.has_value() && pots->spinID == result.res->spin_id;
  // The answer of the paid spin that won the feature is its first.
  ReadGrant(*result.res->feature, !freeAnswer);
  if (freeAnswer && pots->jackpots) ReadPots(*pots->jackpots);
  (void)reelset;
}

// ---- resume ---------------------------------------------------------------------------------

void TWNetwork::ResumeUnfinishedFeatureSS() {
  if (!unfinishedFeature || !online) return;
  // The base puts the feature's strips and stops on the first reelset, the
  // base machine: it keeps its own, and the free-game machine gets them.
  const std::vector<Reelset*> all = GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{};
  Reelset* first = all.empty() ? nullptr : all.front();
  // Saved by value before the base call overwrites them, and put back right after it.
  const std::optional<std::string> ids = first ? first->reelIDs : std::nullopt;
  const std::optional<std::string> stops = first ? first->currentSpinStops : std::nullopt;
  // Read ahead of the base call, so the result does not depend on what that call leaves in
  // unfinishedFeature.
  const platform::Json* reels = unfinishedFeature->get("start_reels");
  const platform::Json* at = unfinishedFeature->get("start_stops");
  const std::optional<std::string> featureIDs =
      reels && reels->is_string() ? std::optional<std::string>(reels->get<std::string>()) : std::nullopt;
  const std::optional<std::string> featureStops =
      at && at->is_string() ? std::optional<std::string>(at->get<std::string>()) : std::nullopt;
  FeatureGameNetwork::ResumeUnfinishedFeatureSS();
  if (first) {
    first->reelIDs = ids;
    first->currentSpinStops = stops;
  }
  // Without strips the free-game machine is left untouched, but the base machine has already been
  // restored.
  if (!featureIDs) return;
  Reelset* feature = Named(GameplayInstance(), kFeatureReelset);
  if (!feature) {
    platform::LogError("No \"ReelsetFeature\" to resume the free games on");
    return;
  }
  feature->reelIDs = featureIDs;
  feature->currentSpinStops = featureStops;
  // Current and next stops are set to the same value, so no stops from an earlier spin remain.
  // Both become null when "start_stops" is missing or not a text.
  feature->nextSpinStops = featureStops;
}

void TWNetwork::CustomResumeFeature() {
  if (!unfinishedFeature) return;
  const std::optional<std::int64_t> done = ReadInt(unfinishedFeature->get("spins_done"));
  // A missing, unreadable or zero "spins_done" means no free game has been played yet, so absent
  // grant keys get their defaults. With "spins_done": "3" they keep the values already held.
  ReadGrant(*unfinishedFeature, !done || *done == 0);
}

void TWNetwork::CustomStart() {
  awarded = std::string();
  FeatureGameNetwork::CustomStart();
}

// ---- reel configuration store -----------------------------------------------------------------

void ReelDataStorage::Awake() {
  // Runs on each creation of the component and overwrites what is stored. Reel "3" of
  // configuration "base" goes under "reel3_base"; if a pair occurs twice, the later entry wins.
  platform::Log("Save reelset config");
  for (const ReelConfig& config : configs)
    for (const ReelData& reel : config.reels)
      HVEngine::HVPlayerPrefs::SetString("reel" + reel.reelID + "_" + config.configName, reel.reelData);
}

}  // namespace HVGS::Tidewhistle
