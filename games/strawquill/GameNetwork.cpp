/*
 * Carries the free-spin offer, the player's pick and the egg bonuses between the server and the
 * game. The two GameURLSS functions share URLIn and differ only in the folder they pass. A free
 * spin's answer is wrapped so that CustomProcessFeatureSS can refill the static queue
 * feature_bonuses from its added key, while ReadOffer hands the offered counts to
 * STQGoldenEggFeature. A resume restores the offer and the pick already made.
 */
#include "games/strawquill/GameNetwork.h"

#include "engine/network/GameInfo.h"
#include "engine/network/httpResponse.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/strawquill/PickFeature.h"
#include "platform/core/Log.h"

namespace HVGS::StrawquillSS {

namespace {
const HVGS::GameRowBinding kPlainRow{"strawquill_ss", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"strawquill_vip", &GameNetworkVIP::GameURLSS};
}  // namespace

void GameNetwork::ResetStatics() { feature_bonuses.clear(); }

std::optional<std::string> GameNetwork::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  return HVEngine::Network::GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("strawquill_ss", type);
}

std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("strawquill_vip", type);
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<STQFeatureSpinResponseRaw, STQFeatureSpinResponse>(form, r, result);
}

void GameNetwork::ReadOffer(const platform::Json* value) {
  // A missing or non-text offer leaves the earlier values standing instead of emptying them.
  if (!value || !value->is_string()) return;
  std::vector<std::string> out;
  std::string_view text = value->get_ref<const std::string&>();
  while (true) {
    const std::size_t comma = text.find(',');
    // When no comma is left, substr up to npos takes the whole rest, so the last item needs no
    // case of its own. "8,10,12" gives three entries; empty text gives one empty entry, and a
    // trailing comma adds one.
    out.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  STQGoldenEggFeature::freespins_values = std::move(out);
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  // Cleared even when the answer brings no bonuses, so entries left over from one spin are not
  // revealed on the next. Entries that are no text are passed over without a log line.
  feature_bonuses.clear();
  if (const auto* keys = result.Added<STQFeatureSpinResponse>())
    if (keys->feature_bonuses && keys->feature_bonuses->is_object())
      for (const auto& [name, entry] : keys->feature_bonuses->items())
        if (entry.is_string()) feature_bonuses.push_back(entry.get<std::string>());
  if (result.res && result.res->feature) ReadOffer(result.res->feature->get("feature_freespins"));
}

void GameNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  // A missing or non-text type keeps selectedFeature as it was.
  if (const platform::Json* type = feature.get("feature_type"); type && type->is_string())
    STQGoldenEggFeature::selectedFeature = type->get<std::string>();
  ReadOffer(feature.get("feature_freespins"));
}

platform::Task GameNetwork::AddFeature(std::function<void()> onSuccess) {
  // GetAllActiveReelsets is a callable that may be unset; calling it then would throw, so an empty
  // list stands in.
  const std::vector<Reelset*> active = GetAllActiveReelsets ? GetAllActiveReelsets() : std::vector<Reelset*>{};
  if (active.empty() || !active.front()) {
    // The callback still runs with no reelset to animate, so whatever waits for it can go on.
    if (onSuccess) onSuccess();
    co_return;
  }
  active.front()->AnimateSymbol(kTriggerSymbol, -1, -1);
  co_await platform::Seconds(kTriggerSeconds);
  if (onSuccess) onSuccess();
}

// The choice and the callback are taken by value because the coroutine suspends, and references to
// the caller's objects could dangle by then.
platform::Task GameNetwork::FeatureChoose(std::string choice, std::function<void()> onSuccess) {
  auto form = std::make_shared<platform::Form>();
  // Every game post names its session, so the choice goes to the session's open feature.
  form->Add("game_session_id", sessionID.value_or(std::string()));
  // A missing id is sent as empty text, so the field is present in the form either way.
  form->Add("feature_id", featureID.value_or(std::string()));
  form->Add("feature_type", choice);
  const std::string url = GetGameURL("feature_choose");
  // Without a path nothing is posted and onSuccess does not run, so the log line is the only sign
  // of it.
  if (url.empty()) {
    platform::LogError("StrawquillSS: no path for \"feature_choose\"");
    co_return;
  }
  co_await TalkToServer<HVEngine::Network::httpGenericData>(url, form, "", nullptr, onSuccess, nullptr, nullptr, 0);
}

}  // namespace HVGS::StrawquillSS
