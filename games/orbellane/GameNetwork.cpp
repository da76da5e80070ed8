/*
 * Turns the server's spin answers into the state of each reelset, where one free-spin answer can
 * serve several reelsets. An answer is first cut down to one reelset's base spin data, which
 * ProcessSpinResponseSS copies into that reelset and the shared feature fields, passing through
 * CustomProcessFeatureSS for feature answers. The cut loses the gong keys, so that hook finds them
 * again in the stored full answer and files them by reelset name for QueueGongBonus to hand out
 * later. A resumed feature sets the same award values from the unfinished feature block instead.
 */
#include "games/orbellane/GameNetwork.h"

#include <cstdint>
#include <limits>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/orbellane/GongFeature.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::OrbellaneSS {

using HVEngine::Network::GameInfo;
using HVEngine::Network::SSFeatureData;

namespace {

const HVGS::GameRowBinding kRow{"orbellane_ss", &GameNetwork::GameURLSS};


// Ids and counts may come as a text or as a whole number: 17 and "17" both give "17". A fraction,
// a bool, a JSON null or an object gives nothing.
std::optional<std::string> Text(const platform::Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  return std::nullopt;
}

// Goes through the text form, so 8 and "8" both count. A negative value, or one above the int
// range, gives nothing rather than a wrapped number.
std::optional<int> Count(const platform::Json* v) {
  const std::optional<std::string> text = Text(v);
  std::int64_t n = 0;
  if (!text || !platform::ParseInt64(*text, n) || n < 0 || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

// Returns a copy, so what is kept does not depend on the feature block it came from.
std::optional<platform::Json> ObjectOrNull(const platform::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

/// Coins of "feature_bonus_win" (a decimal text, or a number); 0 when absent or not a number.
double BonusCredits(const std::optional<platform::Json>& v) {
  double coins = 0;
  if (!v) return 0;
  if (v->is_number()) coins = v->get<double>();
  else if (!v->is_string() || !platform::ParseDouble(v->get<std::string>(), coins)) {
    platform::LogWarning("Gong bonus win that is no number: " + platform::Quoted(v->dump()));
    return 0;
  }
  // The upper bound keeps the later narrowing to float finite. Negative amounts, infinity and NaN
  // all fail this test and become 0.
  return coins > 0 && coins < std::numeric_limits<float>::max() ? coins : 0.0;
}

}  // namespace

void GameNetwork::ResetStatics() {
  unfinishedReels.reset();
  unfinishedStops.reset();
  unfinishedWins.reset();
  awardedSpins = 0;
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return GameInfo::ServerPath("orbellane_ss", type);
}

// Empty pieces are kept, so positions still match the server's list: "5,,8" gives "5", "" and "8".
// An empty text gives one empty piece, never an empty vector. For the last piece find returns
// npos, and substr then takes all that is left.
std::vector<std::string> GameNetwork::SplitEach(const std::string& text) {
  std::vector<std::string> out;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    out.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    rest.remove_prefix(comma + 1);
  }
}

int GameNetwork::ReelsetCount(const platform::Json* value) {
  const std::optional<int> n = Count(value);
  if (n == 1 || n == 2 || n == 4) return *n;
  platform::LogWarning("The gong feature's \"nr_reelsets\" is " + (value ? platform::Quoted(value->dump()) : "missing") +
                       ": played on one reelset");
  return 1;
}

// ---- posts -----------------------------------------------------------------------------

platform::Task GameNetwork::PostSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  // Moving the part into the base response keeps only its base fields. The gong keys are dropped
  // here, and nothing later needs them for a normal spin. An answer without "res" stays without
  // one, and ProcessSpinResponseSS then ignores it.
  std::function<SSSpinResponse(BMLMultiSpinResponse)> process = [](BMLMultiSpinResponse raw) {
    BMLSpinResponse response;
    if (raw.res) response.res = std::move(*raw.res);
    return SSSpinResponse(std::move(response));
  };
  co_await PostNormalSpinData<BMLMultiSpinResponse>(form, r, result, process);
}

// Picks the part by the reelset's index written in decimal, so index 2 reads key "2". The part is
// copied, not moved: the set is shared by all reelsets of the spin, and its gong keys are read
// again afterwards.
std::optional<GameNetwork::SSSpinResponse> GameNetwork::Part(const BMLMultiSpinResponseSet& set, const Reelset* r) {
  if (!r) return std::nullopt;
  const std::string key = std::to_string(r->multiReelsetIndex);
  const BMLSpinData* part = set.res ? set.res->get(key) : nullptr;
  if (!part) {
    platform::LogError("The gong game's answer has no part for reelset " + key + " ('" + r->GetGameObject().Name() +
                       "')");
    return std::nullopt;
  }
  BMLSpinResponse one;
  one.res = *part;
  return SSSpinResponse(std::move(one));
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  std::function<void(Form)> fill = [](Form f) { f->Add("feature_id", featureID.value_or(std::string())); };
  std::function<std::optional<SSSpinResponse>(const BMLMultiSpinResponseSet&, Reelset*)> process =
      [](const BMLMultiSpinResponseSet& set, Reelset* reelset) { return Part(set, reelset); };
  const platform::Handle<GameNetwork> self(this);
  // Keeps the whole answer, because the parts handed on no longer hold the gong keys. Through the
  // handle, an answer that comes after the component is gone is dropped.
  std::function<void(std::optional<BMLMultiSpinResponseSet>)> set = [self](std::optional<BMLMultiSpinResponseSet> a) {
    if (GameNetwork* n = self.Get()) n->featureSpinResponse = std::move(a);
  };
  std::function<const std::optional<BMLMultiSpinResponseSet>&()> get =
      [this]() -> const std::optional<BMLMultiSpinResponseSet>& { return featureSpinResponse; };
  co_await PostMultiSpinData<BMLMultiSpinResponseSet>(form, r, fill, "feature_spin", result, process, set, get);
}

// ---- answers ---------------------------------------------------------------------------

void GameNetwork::ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) {
  // An answer without a result leaves the reelset and the feature fields untouched.
  if (!reelset || !result.res) return;
  const SSSpinResponse::SSSpinData& d = *result.res;
  reelset->currentSpinID = d.spin_id;
  spinID = d.spin_id;
  if (d.unfinished_gamble) {
    finishPreviousSpinGamble = d.unfinished_gamble->spin_id;
    HVEngine::Gameplay::Gambles::HVGamble::gambleHistory = d.unfinished_gamble->gamble_history;
    HVEngine::Gameplay::Gambles::HVGamble::gambleCard = d.unfinished_gamble->gamble_card;
    HVEngine::Gameplay::Gambles::HVGamble::gambleFinished = d.unfinished_gamble->finished;
  } else {
    finishPreviousSpinGamble.reset();
  }
  // The feature travels with reelset 0's part: another part without a feature
  // block must not end the free games or drop the feature's win.
  if (CarriesFeatureState(*reelset)) {
    if (d.feature) {
      featureID = Text(d.feature->get("feature_id"));
      const std::optional<int> left = Count(d.feature->get("spins_left"));
      if (!left) platform::LogError("Feature without a count of free games on '" + reelset->GetGameObject().Name() + "'");
      // A feature whose count can't be read leaves no free games, which ends the feature rather
      // than running on with an old count.
      freeGames = left.value_or(0);
    } else {
      playerWin.SetValue(0);
      freeGames = 0;
    }
  }
  winMultiplier = 1;
  // Set before the hook, which lowers it by the gong credits in a free spin.
  reelset->currentWin = d.paytable_win;
  // A free spin's answer may come without a feature block, yet its part can still hold a gong
  // bonus. Testing lastSpinType as well sends it through the feature hook, so its credits are
  // still taken off the win.
  if (d.feature || lastSpinType == "free")
    CustomProcessFeatureSS(reelset, result);
  else
    CustomProcessNormalSS(reelset, result);
  pendingWinSS = 0;
  reelset->nextSpinStops = d.stop_stops;
  pendingReels = d.stop_reels;
  reelset->reelIDs = d.stop_reels;
  reelset->SetPaylineMatches(d.matches);
  if (d.valid_line_bets && !d.valid_line_bets->empty()) {
    HVEngine::PlayerBetLines::server_bets = d.valid_line_bets;
    if (auto* panel = GetInstance<HVEngine::PlayerBetLines>(false)) panel->UpdateFromServer();
  }
  // The award prefetches each reelset's feature strips.
  if (!d.feature) return;
  const platform::Json* starts = d.feature->get("start_reels");
  const platform::Json* freespins = d.feature->get("freespins");
  const std::optional<int> left = Count(d.feature->get("spins_left"));
  // Both counts are equal only while no free game has been used: with 10 of 10 left the strips are
  // fetched, with 9 of 10 they are not. Each reelset fetches only the strips under its own index.
  if (starts && starts->is_object() && freespins && freespins->is_number_integer() && left &&
      *left == freespins->get<int>()) {
    const auto entry = starts->find(std::to_string(reelset->multiReelsetIndex));
    if (entry != starts->end() && entry->is_string()) StartTask(GetReelsData(entry->get<std::string>(), false, nullptr, nullptr));
  }
}

void GameNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (!reelset || !result.res) return;
  // The order of parts matters: "Reelset1" empties the entries of the last spin, so its part must
  // be handled before the others of the same answer, or their new entries would be lost.
  if (reelset->GetGameObject().Name() == "Reelset1") gongDic.clear();
  const SSSpinResponse::SSSpinData& d = *result.res;
  // Coins in double precision: the reelset's win must be the server's less exactly the credits.
  double credits = 0;
  if (lastSpinType == "normal") {
    if (d.feature) {
      const std::optional<std::string> each = Text(d.feature->get("freespins_each"));
      GongFeature::spins_each = each ? SplitEach(*each) : std::vector<std::string>{};
      GongFeature::reelsetBonus = ReelsetCount(d.feature->get("nr_reelsets"));
      // Relies on ProcessSpinResponseSS having stored "spins_left" in freeGames before it calls
      // this hook.
      awardedSpins = freeGames;
    }
  } else {
    // The part's own gong keys, from the shared answer this reelset's part came from.
    const BMLSpinData* part = nullptr;
    // The result passed in has lost the gong keys, so the full answer must already be stored here.
    // Without it the entry gets no bonus and no credits.
    if (featureSpinResponse && featureSpinResponse->res)
      part = featureSpinResponse->res->get(std::to_string(reelset->multiReelsetIndex));
    GongResponseData entry;
    entry.spinID = d.spin_id;
    if (part) {
      if (part->feature_bonus && part->feature_bonus->is_string()) entry.bonus = part->feature_bonus->get<std::string>();
      credits = BonusCredits(part->feature_bonus_win);
      entry.credits = static_cast<float>(credits);
      // Kept beside the float because a float can't hold every whole number above 16777216:
      // 16777217 coins would become 16777216 and the win would be off by one.
      entry.coins = credits;
    }
    // Written even when there is no bonus, so an entry from an earlier spin is replaced and the
    // spin id stays current.
    gongDic[reelset->GetGameObject().Name()] = std::move(entry);
  }
  // The server's win holds the gong credits; they join the win when the bonus plays.
  reelset->currentWin = d.paytable_win - credits;
  reelset->currentReelIDs.reset();
  reelset->nextSpinStops = d.stop_stops;
  pendingReels = d.stop_reels;
  reelset->reelIDs = d.stop_reels;
  // A strip not stored yet would be marked applied and never built: the
  // fetch that follows the answer applies it instead.
  if (StripsStored(d.stop_reels)) reelset->ApplyReelIDs();
}

bool GameNetwork::StripsStored(const std::optional<std::string>& ids) {
  // No ids counts as not stored, so the caller never applies an empty list. For "12,15" both
  // "reel12" and "reel15" must exist; one missing strip holds back the whole set.
  if (!ids || ids->empty()) return false;
  for (const std::string& id : SplitEach(*ids))
    if (!HVEngine::HVPlayerPrefs::HasKey("reel" + id)) return false;
  return true;
}

void GameNetwork::QueueGongBonus(Reelset* reelset,
                                 const std::function<int(const GongResponseData*, Reelset*)>& onSuccess) {
  if (!onSuccess) return;
  const GongResponseData* entry = nullptr;
  if (reelset) {
    const auto it = gongDic.find(reelset->GetGameObject().Name());
    if (it != gongDic.end()) entry = &it->second;
  }
  // The entry points into gongDic and is lost when the next free spin clears it, so a callback
  // that needs it longer must copy it. The callback also runs for a null reelset, with a null
  // entry, and its result is not used.
  onSuccess(entry, reelset);
}

void GameNetwork::CustomResumeFeature() {
  if (!unfinishedFeature) return;
  const SSFeatureData& feature = *unfinishedFeature;
  const std::optional<std::string> each = Text(feature.get("freespins_each"));
  GongFeature::spins_each = each ? SplitEach(*each) : std::vector<std::string>{};
  GongFeature::reelsetBonus = ReelsetCount(feature.get("nr_reelsets"));
  // Takes the feature's total, not the games left: after 4 of 10 games this is still 10, the
  // number the award gave.
  awardedSpins = Count(feature.get("freespins")).value_or(0);
  unfinishedReels = ObjectOrNull(feature.get("start_reels"));
  unfinishedStops = ObjectOrNull(feature.get("start_stops"));
  unfinishedWins = ObjectOrNull(feature.get("reelset_win_counters"));
  HVEngine::Gameplay::PlayReport::resumeDetail =
      std::to_string(GongFeature::reelsetBonus) + (GongFeature::reelsetBonus == 1 ? " reelset" : " reelsets");
  if (!unfinishedReels) return;
  // Unlike the award, where each reelset fetches its own strips, this one call fetches them for
  // every reelset listed.
  for (const auto& [key, value] : unfinishedReels->items())
    if (value.is_string()) StartTask(GetReelsData(value.get<std::string>(), false, nullptr, nullptr));
}

}  // namespace HVGS::OrbellaneSS
