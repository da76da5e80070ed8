#pragma once
// The game network of games whose reelsets spin together in their feature:
// one post for all reelsets, one answer holding an outcome per reelset keyed
// by its index ("0", "1", ...), and a resume that puts each reelset back
// where the server says. Reelset 0 talks to the server; the others wait for
// its answer; a negative index takes no part.
#include <functional>
#include <optional>
#include <string>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVEngine::Gameplay {

class MultiReelsetGameNetwork : public FeatureGameNetwork {
  HV_COMPONENT(MultiReelsetGameNetwork, FeatureGameNetwork)

 public:
  using SSMultiReelsetResponse = Network::SSMultiReelsetResponse;

  /// False while the shared post is in flight.
  bool response_ready = false;
  std::optional<SSMultiReelsetResponse> featureSpinResponse;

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
    if (fillForm) fillForm(form);
    std::function<void(T)> store = [set](T t) { set(std::move(t)); };
    co_await GameCall<T>(spinType, form, "Failed to send spin info. Null response from server", store, nullptr,
                         nullptr);
    if (MultiReelsetGameNetwork* n = self.Get()) n->response_ready = true;
  } else if (index > 0) {
    co_await WaitForReelsetResponse();
  }
  Reelset* reelset = target.Get();
  if (index < 0 || !reelset || !self.Get() || !result) co_return;
  const std::optional<T>& answer = get();
  if (answer) result(process(*answer, reelset));
}

}  // namespace HVEngine::Gameplay
