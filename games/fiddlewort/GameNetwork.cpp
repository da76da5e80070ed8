/*
 * Carries the pattern choice and the locked wilds between the server and the game. FeatureChoose
 * posts the pattern and keeps the granted count in chosenSpins, which the dialog compares with its
 * own table. Each free spin's answer replaces wildSubs, which the reel events read, and resuming
 * an open feature rebuilds the same state from the stored feature data. The choice and the grant
 * are static, so they are shared by both network classes and outlive a single component.
 */
#include "games/fiddlewort/GameNetwork.h"

#include <algorithm>
#include <memory>

#include "engine/core/HVSharedData.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/reelsets/Reelset.h"
#include "games/common/FeatureMachine.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/fiddlewort/FeatureDialog.h"
#include "platform/core/Log.h"

namespace HVGS::Fiddlewort {

using HVEngine::Network::GameInfo;
using HVEngine::Network::SSFeatureData;

namespace {

const HVGS::GameRowBinding kPlainRow{"fiddlewort", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"fiddlewort_vip", &GameNetworkVIP::GameURLSS};

// Gives nothing for a null pointer or a value that is not a string; a number is not turned into
// text.
std::optional<std::string> Text(const platform::Json* v) {
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

}  // namespace

void GameNetworkVIP::ResetStatics() {
  featureChoice = 0;
  chosenSpins.reset();
}

// ---- URL tables ------------------------------------------------------------------------

std::optional<std::string> GameNetworkVIP::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  return GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("fiddlewort_vip", type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("fiddlewort", type);
}

// ---- the choice --------------------------------------------------------------------------

platform::Task GameNetworkVIP::FeatureChoose(std::string choice, std::function<void()> onSuccess,
                                             std::function<void(std::string)> onFailure) {
  auto form = std::make_shared<platform::Form>();
  // The server takes a game's calls within its session only.
  form->Add("game_session_id", sessionID.value_or(std::string()));
  form->Add("feature_id", featureID.value_or(std::string()));
  form->Add("feature_type", choice);
  // Cleared before the post, so a grant from an earlier choice cannot be compared with this one.
  chosenSpins.reset();
  std::function<void(FQChooseResponse)> keep = [](FQChooseResponse answer) {
    chosenSpins = ReadCount(answer.spins_left ? &*answer.spins_left : nullptr, "spins_left");
  };
  // A refusal and a post without an answer both come back as a failure.
  TextCallback failed = [onFailure](std::string why) {
    if (onFailure) onFailure(why.empty() ? std::string("refused") : std::move(why));
  };
  co_await TalkToServer<FQChooseResponse>(GetGameURL("feature_choose"), form, "Failed to send the feature choice", keep,
                                          std::move(onSuccess), std::move(failed), nullptr, 0);
}

// ---- answers -----------------------------------------------------------------------------

platform::Task GameNetworkVIP::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  // The raw type reads wild_subs from the answer, and the second type carries it to
  // CustomProcessFeatureSS, which takes it out again with Added.
  co_await PostWrappedFeatureSpin<FQFeatureSpinResponseRaw, FQFeatureSpinResponse>(form, r, result);
}

void GameNetworkVIP::ProcessFeatureSubs(const platform::Json* data) {
  wildSubs = HVEngine::Gameplay::ParseSubTriples(data);
}

void GameNetworkVIP::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const SSFeatureData& feature = *result.res->feature;
    // Sets the total only while no free spin has been played: 0 done and 15 left gives 15, while 1
    // done and 14 left changes nothing here. An unreadable spins_done does not equal 0 and changes
    // nothing either.
    if (ReadCount(feature, "spins_done") == 0) freeGames = ReadCount(feature, "spins_left").value_or(0);
  }
  if (const FQFeatureSpinResponse* keys = result.Added<FQFeatureSpinResponse>())
    ProcessFeatureSubs(keys->wild_subs ? &*keys->wild_subs : nullptr);
  else
    wildSubs.reset();  // the normal spin that triggers the feature: the first free spin starts with none
}

void GameNetworkVIP::ResumeUnfinishedFeatureSS() {
  // The position has to be taken before the base's resume, which writes the feature's strips and
  // stops; afterwards the base machine's own would no longer be there to keep.
  const HVGS::BaseMachinePosition kept = HVGS::KeepBaseMachine();
  FeatureGameNetwork::ResumeUnfinishedFeatureSS();
  HVGS::MoveOpenFeatureTo(kept, kFeatureReelset, "Fiddlewort");
}

void GameNetworkVIP::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const SSFeatureData& feature = *unfinishedFeature;
  freeGames = ReadCount(feature, "spins_left").value_or(0);
  const std::optional<std::string> done = Text(feature.get("spins_done"));
  // Only the text "0" skips this block. A feature_type of "bottom_row" gives index 2; an unknown
  // or absent one gives -1, and ActivateObjects then hides all the patterns' objects.
  if (done != "0") {
    const std::optional<std::string> type = Text(feature.get("feature_type"));
    const auto& names = FeatureDialog::featureChoices;
    const auto it = type ? std::find(names.begin(), names.end(), *type) : names.end();
    featureChoice = it == names.end() ? -1 : static_cast<int>(it - names.begin());
    if (featureChoice < 0)
      platform::LogWarning("Fiddlewort: the open feature names no line pattern: " +
                           platform::Quoted(type.value_or("(none)")));
    FeatureDialog::ActivateObjects();
  }
  // Without the key wildSubs stays as it was; a value that is not an object is passed on as null,
  // which makes the list empty.
  if (const platform::Json* subs = feature.get("wild_subs")) ProcessFeatureSubs(subs->is_object() ? subs : nullptr);
}

}  // namespace HVGS::Fiddlewort
