/*
 * Turns one server post into an outcome for each reelset, and puts an unfinished feature back on
 * its reels. A feature spin hands callbacks to the shared post template: reelset 0 posts, stores
 * the answer in featureSpinResponse, has the strips it names fetched and only then raises
 * response_ready. Reelsets with a positive index poll that flag, then take their own part through
 * Extract. Resuming copies strips and stops onto the reelsets before CustomResumeFeature runs.
 */
#include "engine/gameplay/MultiReelsetGameNetwork.h"

#include <string>

#include "engine/gameplay/GameNetworkDetail.h"
#include "platform/core/Log.h"

namespace HVEngine::Gameplay {

platform::Task MultiReelsetGameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  std::function<void(Form)> fill = [](Form f) { f->Add("feature_id", featureID.value_or(std::string())); };
  std::function<std::optional<SSSpinResponse>(const SSMultiReelsetResponse&, Reelset*)> process =
      [](const SSMultiReelsetResponse& sets, Reelset* reelset) { return Extract(sets, reelset); };
  const platform::Handle<MultiReelsetGameNetwork> self(this);
  // The handle lets an answer that arrives after this component is gone be dropped instead of
  // written to freed memory.
  std::function<void(std::optional<SSMultiReelsetResponse>)> set = [self](std::optional<SSMultiReelsetResponse> a) {
    if (MultiReelsetGameNetwork* n = self.Get()) n->featureSpinResponse = std::move(a);
  };
  std::function<const std::optional<SSMultiReelsetResponse>&()> get =
      [this]() -> const std::optional<SSMultiReelsetResponse>& { return featureSpinResponse; };
  co_await PostMultiSpinData<SSMultiReelsetResponse>(form, r, fill, "feature_spin", result, process, set, get);
}

std::optional<Network::SSSpinResponse> MultiReelsetGameNetwork::Extract(const SSMultiReelsetResponse& sets,
                                                                        const Reelset* r) {
  if (!r) return std::nullopt;
  const std::string key = std::to_string(r->multiReelsetIndex);
  const SSSpinResponse::SSSpinData* part = sets.res ? sets.res->get(key) : nullptr;
  if (!part) {
    platform::LogError("The shared answer has no outcome for reelset " + key + " ('" + r->GetGameObject().Name() +
                       "')");
    return std::nullopt;
  }
  SSSpinResponse one;
  one.res = *part;
  return one;
}

platform::Task MultiReelsetGameNetwork::FetchStripsOfEveryPart(SSMultiReelsetResponse answer) {
  if (!answer.res) co_return;
  std::string ids;
  // Parts without strip ids are skipped, so "a", nothing and "b" become "a,b" for a single fetch.
  for (const auto& [key, part] : *answer.res)
    if (part.stop_reels && !part.stop_reels->empty()) ids += (ids.empty() ? "" : ",") + *part.stop_reels;
  if (ids.empty()) co_return;
  co_await GetReelsData(ids, false, nullptr, nullptr);
}

platform::Task MultiReelsetGameNetwork::WaitForReelsetResponse() {
  // Reelset 0 clears response_ready in the frame the round starts. Without this pause a flag still
  // true from the last round would end the wait at once.
  co_await platform::NextFrame();
  const platform::Handle<MultiReelsetGameNetwork> self(this);
  co_await platform::Until([self] {
    const MultiReelsetGameNetwork* n = self.Get();
    // A destroyed network also ends the wait, as nobody would be left to raise the flag.
    return !n || n->response_ready;
  });
}

void MultiReelsetGameNetwork::ResumeUnfinishedFeatureSS() {
  if (!unfinishedFeature || !online) return;
  winMultiplier = 1;
  featureID = detail::FeatureText(*unfinishedFeature, "feature_id");
  if (!featureID) platform::LogError("Unfinished feature without a feature id");
  const platform::Json* reels = unfinishedFeature->get("start_reels");
  const platform::Json* stops = unfinishedFeature->get("start_stops");
  if (reels && stops && reels->is_object() && stops->is_object() && GetAllReelsets) {
    for (Reelset* r : GetAllReelsets()) {
      if (!r) continue;
      const std::string key = std::to_string(r->multiReelsetIndex);
      const auto strip = reels->find(key);
      const auto stop = stops->find(key);
      // Either value alone would pair new strips with old stops, so the reelset then keeps both of
      // its own.
      if (strip == reels->end() || stop == stops->end() || !strip->is_string() || !stop->is_string()) continue;
      r->reelIDs = strip->get<std::string>();
      r->currentSpinStops = stop->get<std::string>();
    }
  }
  CustomResumeFeature();
}

}  // namespace HVEngine::Gameplay
