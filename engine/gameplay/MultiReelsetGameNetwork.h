#pragma once
// The game network of games whose reelsets spin together in their feature:
// one post for all reelsets, one answer holding an outcome per reelset keyed
// by its index ("0", "1", ...), and a resume that puts each reelset back
// where the server says. Reelset 0 talks to the server; the others wait for
// its answer; a negative index takes no part. A shared answer serves the one
// spin round whose post it answers: a reelset spun in a round without
// reelset 0 gets no outcome (its spin fails) rather than the last round's.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "platform/core/Log.h"

namespace HVEngine::Gameplay {

class MultiReelsetGameNetwork : public FeatureGameNetwork {
  HV_COMPONENT(MultiReelsetGameNetwork, FeatureGameNetwork)

 public:
  using SSMultiReelsetResponse = Network::SSMultiReelsetResponse;

  /// False while the shared post is in flight.
  bool response_ready = false;
  std::optional<SSMultiReelsetResponse> featureSpinResponse;
  /// Shared posts begun so far: the round the current answer belongs to.
  int postRound = 0;
  /// Per reelset index: the round whose answer it took last.
  std::map<int, int> takenRound;

  /// The shared post of answer type T: reelset 0 posts (fillForm adds its
  /// fields) and stores the answer with set; the others wait a frame, then
  /// for it. Each then gets process(answer, reelset), or nothing when the post failed.
  template <class T>
  platform::Task PostMultiSpinData(Form form, Reelset* r, std::function<void(Form)> fillForm, std::string spinType,
                                   SpinResult result,
                                   std::function<std::optional<SSSpinResponse>(const T&, Reelset*)> process,
                                   std::function<void(std::optional<T>)> set,
                                   std::function<const std::optional<T>&()> get);
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  /// The reelset's outcome of a shared answer; none when the answer has no
  /// entry for its index (that reelset's spin then fails).
  static std::optional<SSSpinResponse> Extract(const SSMultiReelsetResponse& sets, const Reelset* r);
  platform::Task WaitForReelsetResponse();
  /// The strips every part of a shared answer names ("stop_reels"), fetched
  /// when not stored: a reelset that does not spin this round (a closed one)
  /// must find its strips stored when it lands later.
  platform::Task FetchStripsOfEveryPart(SSMultiReelsetResponse answer);
  /// Each reelset whose index both "start_reels" and "start_stops" name gets its strips and stops.
  void ResumeUnfinishedFeatureSS() override;

 protected:
  /// The free games and the feature come with reelset 0's part (or the base
  /// reelset's); a part without a feature block leaves them alone.
  bool CarriesFeatureState(const Reelset& reelset) const override { return reelset.multiReelsetIndex <= 0; }
};

template <class T>
platform::Task MultiReelsetGameNetwork::PostMultiSpinData(
    Form form, Reelset* r, std::function<void(Form)> fillForm, std::string spinType, SpinResult result,
    std::function<std::optional<SSSpinResponse>(const T&, Reelset*)> process, std::function<void(std::optional<T>)> set,
    std::function<const std::optional<T>&()> get) {
  const platform::Handle<Reelset> target(r);
  const platform::Handle<MultiReelsetGameNetwork> self(this);
  const int index = r ? r->multiReelsetIndex : -1;
  if (index == 0) {
    set(std::nullopt);
    response_ready = false;
    ++postRound;
    if (fillForm) fillForm(form);
    std::function<void(T)> store = [set](T t) { set(std::move(t)); };
    co_await GameCall<T>(spinType, form, "Failed to send spin info. Null response from server", store, nullptr,
                         nullptr);
    if constexpr (std::is_same_v<T, SSMultiReelsetResponse>) {
      const std::optional<T>& shared = get();
      if (shared && self.Get()) co_await FetchStripsOfEveryPart(*shared);
    }
    if (MultiReelsetGameNetwork* n = self.Get()) n->response_ready = true;
  } else if (index > 0) {
    co_await WaitForReelsetResponse();
  }
  MultiReelsetGameNetwork* net = self.Get();
  Reelset* reelset = target.Get();
  if (index < 0 || !reelset || !net || !result) co_return;
  // Reelset 0 posts in the frame the round starts, so by now a round with it has begun a post.
  int& taken = net->takenRound[index];
  if (taken >= net->postRound) {
    platform::LogError("No shared spin was posted for reelset " + std::to_string(index) + " ('" +
                       reelset->GetGameObject().Name() + "'): reelset 0 did not spin with it");
    co_return;
  }
  taken = net->postRound;
  const std::optional<T>& answer = get();
  if (answer) result(process(*answer, reelset));
}

}  // namespace HVEngine::Gameplay
