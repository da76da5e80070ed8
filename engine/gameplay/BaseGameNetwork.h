#pragma once
// The network component of a game scene, base of every game's network class:
// posts normal and feature spins to the game's folder, applies each spin
// answer to the reelset and the shared state before the reels land, resumes
// a feature left open by an earlier visit, queues the awards the server
// announces as game events, and offers the standard session starter and a
// paytable loader for the game table. Games override the hooks to read
// their own answer members. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/network/HVNetwork.h"
#include "engine/reelsets/Reelset.h"

namespace HVEngine::Gameplay {

class BaseGameNetwork : public Network::HVNetwork {
  HV_COMPONENT(BaseGameNetwork, Network::HVNetwork)

 public:
  using AwardEvent = Network::AwardEvent;
  using BaseSessionResponse = Network::BaseSessionResponse;
  using SSSpinResponse = Network::SSSpinResponse;
  using Reelset = Reelsets::Reelset;

  /// The spin that won the running feature; the gameplay sets it.
  static inline std::optional<std::string> featureSpinID;
  /// The running feature's id, sent as "feature_id" with every feature spin.
  static inline std::optional<std::string> featureID;
  /// Strip ids the gameplay copies into the first active reelset when a
  /// feature starts, resumes or ends; nothing here assigns it.
  static inline std::optional<std::string> nextReelIDs;

  /// The scene's gameplay controller, found at start; null without one.
  IDefaultGameplay* GameplayInstance() const;
  void SetGameplayInstance(HVComponent* controller);

  // ---- the chain's slots ----------------------------------------------------------
  void CustomStart() override;
  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) override;
  bool AwardHandler(const Network::EventData& evt) override;
  void ResumeUnfinishedFeatureSS() override;
  /// The stops must fit the strips the reels will spin on; a bad text is
  /// cleared from the reelset so it never lands on it.
  std::optional<std::string> CheckSpinOutcome(Reelset* reelset, const SSSpinResponse& answer) override;

  // ---- hooks this class adds, in slot order -----------------------------------------
  /// Nothing here, and nothing calls it.
  virtual void CustomFeatureSpinData(Form form) {}
  /// Run at the end of the resume of an unfinished feature.
  virtual void CustomResumeFeature() {}
  /// Waits for the win counter, then for the feature dialog to be done, then onSuccess.
  virtual platform::Task AddFeature(std::function<void()> onSuccess);
  /// Every answer with a feature block, before its stops reach the reelset.
  virtual void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {}
  virtual void CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) {}

  // ---- posts -----------------------------------------------------------------------
  /// The normal spin post of answer type T; the pending bet is lowered just
  /// before the answer's balance lands, so the shown balance never counts it twice.
  template <class T>
  platform::Task PostNormalSpinData(Form form, Reelset* r, SpinResult result, std::function<SSSpinResponse(T)> process);
  /// The feature spin post: "feature_id" last; a free game costs nothing.
  template <class T>
  platform::Task PostFeatureSpinData(Form form, Reelset* r, SpinResult result,
                                     std::function<SSSpinResponse(T)> process);
  /// The feature spin of a module whose answer adds keys of its own: the post
  /// of answer type Raw, whose `res` is a spin record holding them, handed on
  /// as that `res` with a Keys record inside the answer (made from the `res`
  /// by Keys(const Data&), or empty when the answer has none); the hooks read
  /// it back with Added<Keys>(). A post without an answer hands on none.
  template <class Raw, class Keys>
  platform::Task PostWrappedFeatureSpin(Form form, Reelset* r, SpinResult result);
  /// pendingBet minus the reelset's bet.
  void UpdatePendingBet(Reelset* r);

  // ---- feature values ----------------------------------------------------------------
  /// A count of a feature block ("spins_left", "spins_done", a module's own): a
  /// decimal integer text or a JSON integer of 32 bits. Anything else is
  /// absent, and logged when the key was sent, so that a broken "spins_done"
  /// never reads as "0", the first answer of a feature.
  static std::optional<int> ReadCount(const platform::Json* value, std::string_view key);
  static std::optional<int> ReadCount(const Network::SSFeatureData& feature, std::string_view key);

  // ---- game table delegates --------------------------------------------------------
  /// Paytable loader of one paytable: PayoutManager::server_payouts.
  static platform::Task GetPaytableSS(Network::HVNetwork* netObj, std::string paytableURL);
  /// The standard session starter.
  static platform::Task StartGameSessionSS(Network::HVNetwork* netObj, std::string gameShortName,
                                           std::function<void()> onSuccess, TextCallback onFailure);

  /// Copies nextReelIDs into the reelset's strip ids and applies them, only
  /// when it holds ids: an empty or unset value keeps the strips. False when kept.
  static bool ApplyNextReelIDs(Reelset& reelset);

  HV_STATICS(BaseGameNetwork);

 protected:
  /// Whether this reelset's answer carries the game's feature state (free
  /// games, feature id); every reelset here.
  virtual bool CarriesFeatureState(const Reelset& reelset) const { return true; }

 private:
  platform::Handle<HVComponent> gameplay_;
};

template <class T>
platform::Task BaseGameNetwork::PostNormalSpinData(Form form, Reelset* r, SpinResult result,
                                                   std::function<SSSpinResponse(T)> process) {
  const platform::Handle<BaseGameNetwork> self(this);
  const platform::Handle<Reelset> target(r);
  std::function<void()> lowerBet = [self, target] {
    if (BaseGameNetwork* n = self.Get()) n->UpdatePendingBet(target.Get());
  };
  auto answer = std::make_shared<std::optional<T>>();
  std::function<void(T)> keep = [answer](T t) { *answer = std::move(t); };
  co_await GameCall<T>("spin", form, "Failed to send spin info. Null response from server", keep, nullptr, lowerBet);
  if (!result) co_return;
  if (*answer)
    result(process(std::move(**answer)));
  else
    result(std::nullopt);
}

template <class T>
platform::Task BaseGameNetwork::PostFeatureSpinData(Form form, Reelset* r, SpinResult result,
                                                    std::function<SSSpinResponse(T)> process) {
  form->Add("feature_id", featureID.value_or(std::string()));
  auto answer = std::make_shared<std::optional<T>>();
  std::function<void(T)> keep = [answer](T t) { *answer = std::move(t); };
  co_await GameCall<T>("feature_spin", form, "Failed to send spin info. Null response from server", keep, nullptr,
                       nullptr);
  if (!result) co_return;
  if (*answer)
    result(process(std::move(**answer)));
  else
    result(std::nullopt);
}

template <class Raw, class Keys>
platform::Task BaseGameNetwork::PostWrappedFeatureSpin(Form form, Reelset* r, SpinResult result) {
  std::function<SSSpinResponse(Raw)> wrap = [](Raw raw) {
    SSSpinResponse wrapped;
    if (raw.res) {
      wrapped.added = std::make_shared<const Keys>(*raw.res);
      wrapped.res = std::move(*raw.res);  // the shared spin fields; the added keys are in `added`
    } else {
      wrapped.added = std::make_shared<const Keys>();
    }
    return wrapped;
  };
  co_await PostFeatureSpinData<Raw>(form, r, result, wrap);
}

}  // namespace HVEngine::Gameplay
