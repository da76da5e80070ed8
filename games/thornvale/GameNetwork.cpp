/*
 * Takes the counts and restore data of this game out of the server's answers and keeps them for
 * the pop-up and the controller. A normal spin leaves potentialFreeSpins, a feature spin leaves
 * spinsLeft, and a resume also fills the strips, stops and win counters. Both feature paths pass
 * the number of spins done to ApplySpinsDone, which picks the anticipation stage and has the
 * controller prepare its effect.
 */
#include "games/thornvale/GameNetwork.h"

#include <array>
#include <memory>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/thornvale/Gameplay.h"

namespace HVGS::Thornvale {

using HVEngine::Network::GameInfo;

namespace {

/// Free games done after which an anticipation stage shows; the stage is one more.
constexpr std::array<int, 4> kAnticipationMarks{2, 5, 12, 16};

// Anything but a JSON object becomes null, which the controller reads as nothing to restore or
// update.
std::optional<platform::Json> ObjectOrNull(const platform::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

const HVGS::GameRowBinding kPlainRow{"thornvale", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"thornvale_vip", &GameNetworkVIP::GameURLSS};

}  // namespace

void GameNetwork::ResetStatics() { potentialFreeSpins = 0; }

// ---- URL table ---------------------------------------------------------------------

std::optional<std::string> GameNetwork::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("thornvale", type);
}

// Static functions aren't virtual, so this one hides the base's, and the VIP row above has to name
// it through its own class.
std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("thornvale_vip", type);
}

// ---- numbers ------------------------------------------------------------------------

std::optional<int> GameNetwork::ParseCount(const platform::Json* value, std::string_view key) {
  return ReadCount(value, key);
}

// ---- spins --------------------------------------------------------------------------------

platform::Task GameNetwork::PostSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  std::function<SSSpinResponse(TVMultiSPinResponseRaw)> process = [](TVMultiSPinResponseRaw raw) {
    SSSpinResponse response;
    // The extra text is copied before the next line moves the contents out of raw; in the other
    // order it could be read after the move.
    auto added = raw.res ? std::make_shared<TVSpinResponse>(*raw.res) : std::make_shared<TVSpinResponse>();
    if (raw.res) response.res = std::move(*raw.res);
    // A text that is no number counts as none: the pop-up then counts to 0.
    const platform::Json text = added->potential_free_spins ? platform::Json(*added->potential_free_spins) : platform::Json();
    // "10" gives 10. A missing text gives 0 without going through ParseCount, and so without its
    // log entry. The value is overwritten by each answer, so a count from an earlier spin doesn't
    // linger.
    potentialFreeSpins = added->potential_free_spins ? ParseCount(&text, "potential_free_spins").value_or(0) : 0;
    response.added = std::move(added);
    return response;
  };
  co_await PostNormalSpinData<TVMultiSPinResponseRaw>(form, r, result, process);
}

void GameNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  // Empty objects rather than null: the controller finds no key in them and leaves the reelsets'
  // strips as they are.
  if (lastSpinType == "normal") {
    // A fresh feature restores nothing of an earlier one.
    reels = platform::Json::object();
    stops = platform::Json::object();
    wins = platform::Json::object();
  }
  // Reelsets with an index above 0 stop here, so the shared countdown and spins done aren't
  // applied again for them.
  if (!reelset || reelset->multiReelsetIndex > 0 || !result.res || !result.res->feature) return;
  const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
  ApplySpinsDone(ParseCount(feature.get("spins_done"), "spins_done"));
  spinsLeft = ObjectOrNull(feature.get("spins_to_next_reelset"));
}

void GameNetwork::CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) {
  MultiReelsetGameNetwork::CustomProcessNormalSS(reelset, result);
}

void GameNetwork::CustomResumeFeature() {
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  // Gameplay::ResumeFeature reads these members, so they have to be filled before it runs.
  reels = ObjectOrNull(feature.get("start_reels"));
  stops = ObjectOrNull(feature.get("start_stops"));
  wins = ObjectOrNull(feature.get("reelset_win_counters"));
  spinsLeft = ObjectOrNull(feature.get("spins_to_next_reelset"));
  ApplySpinsDone(ParseCount(feature.get("spins_done"), "spins_done"));
}

void GameNetwork::ApplySpinsDone(std::optional<int> spinsDone) {
  if (!spinsDone) return;
  for (const int mark : kAnticipationMarks) {
    if (*spinsDone != mark) continue;
    // 5 spins done gives stage 6, a number the controller's stage list knows; 7 matches no mark
    // and changes nothing. The stage is set before the controller is called.
    spinsEffect = mark + 1;
    if (auto* gameplay = dynamic_cast<Gameplay*>(GameplayInstance())) gameplay->ShowReelsetAnticipation();
    return;
  }
}

}  // namespace HVGS::Thornvale
