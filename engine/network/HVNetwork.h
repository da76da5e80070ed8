#pragma once
// Last common level of the network component chain: the scene's component as
// the other subsystems reach it, and the start of a game session. Registered
// under HVNetwork as well as under its own class.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkSession.h"
#include "platform/core/Log.h"

namespace HVEngine::Network {

class HVNetwork : public HVNetworkSession {
  HV_COMPONENT(HVNetwork, HVNetworkSession)

 public:
  static void Describe(platform::TypeBuilder<HVNetwork>& t) { t.Attribute(HVRegisterBaseAttribute{true}); }

  /// The current scene's component as an HVNetwork; null before any was
  /// created, once it is gone, or when it is only a lower level of the chain.
  static HVNetwork* Instance() { return dynamic_cast<HVNetwork*>(HVNetworkCore::Instance()); }

  /// Runs the game table row's session starter on this component. A key
  /// without a row or without a starter fails with "unknown game", so the
  /// loader that waits on it is never left waiting.
  platform::Task StartGameSession(std::string gameShortName, std::function<void()> onSuccess, TextCallback onFailure);

  /// The session start every starter is built on: posts "start_session",
  /// stores the session's statics, fetches its strips again, runs
  /// customProcessing with the answer, loads the paytable, then onSuccess.
  /// T is SSSessionData or a game's record derived from it; R the answer
  /// record (SSSessionResponse<T> or derived). A failed call reaches onFailure
  /// through the transport and changes no static; a row without a game path
  /// fails with "no game path", an answer without a session id with "no game
  /// session", and an answer out of reason (SessionProblem: line bets, no
  /// paylines, an open gamble or feature past its bounds, start stops past
  /// their strips) with "session answer refused: " and the reason.
  template <class R, class T>
  platform::Task BaseStartGameSessionSS(std::string gameShortName, std::function<void(const R&)> customProcessing,
                                        std::function<void()> onSuccess, TextCallback onFailure);

 private:
  /// The session's strips fetched again (forced), whatever the preferences hold.
  platform::Task FetchSessionStrips(std::optional<std::string> startReels);
  /// Null when every start stop lies on the strip its reel stands on (strips
  /// the preferences lack are not judged); else why not.
  static std::optional<std::string> StartStopsProblem(const SSSessionData& res);
  /// The session's statics from its answer.
  void ApplySessionStart(SSSessionData res);
  /// Pending win cleared, paytable loaded (a failed one does not stop the start), onSuccess.
  platform::Task FinishSessionStart(std::string gameShortName, std::function<void()> onSuccess);
};

template <class R, class T>
platform::Task HVNetwork::BaseStartGameSessionSS(std::string gameShortName,
                                                 std::function<void(const R&)> customProcessing,
                                                 std::function<void()> onSuccess, TextCallback onFailure) {
  const std::optional<std::string> url = GameInfo::GetGameURL(gameShortName, "start_session");
  if (!url || url->empty()) {
    platform::LogError("No game path for \"" + gameShortName + "\"");
    if (onFailure) onFailure("no game path");
    co_return;
  }
  auto answer = std::make_shared<std::optional<R>>();
  std::function<void(R)> keep = [answer](R r) { *answer = std::move(r); };
  co_await TalkToServer<R>(*url, std::make_shared<platform::Form>(),
                           "Failed to start game session. Null response from server", keep, nullptr, onFailure, nullptr,
                           0);
  if (!*answer) co_return;
  const std::optional<T>& res = (*answer)->Res();
  if (!res || !res->game_session_id || res->game_session_id->empty()) {
    // Every later call of the game would be refused without an id.
    platform::LogError("Session answer for \"" + gameShortName + "\" without a game session id");
    if (onFailure) onFailure("no game session");
    co_return;
  }
  const SSSessionData& session = static_cast<const SSSessionData&>(*res);
  // An answer out of reason would put the game in a state the server does not hold.
  std::optional<std::string> bad = SessionProblem(session, bounds);
  if (!bad) {
    co_await FetchSessionStrips(session.start_reels);
    bad = StartStopsProblem(session);
  }
  if (bad) {
    platform::LogError("Session answer for \"" + gameShortName + "\" refused: " + *bad);
    if (onFailure) onFailure("session answer refused: " + *bad);
    co_return;
  }
  ApplySessionStart(session);
  if (customProcessing) customProcessing(**answer);
  co_await FinishSessionStart(gameShortName, onSuccess);
}

}  // namespace HVEngine::Network
