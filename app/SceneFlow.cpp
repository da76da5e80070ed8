#include "app/SceneFlow.h"

#include <utility>

#include "app/LobbyDriver.h"
#include "app/LoginDriver.h"
#include "app/Money.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "lobby/ReturnToLobby.h"
#include "platform/core/Core.h"
#include "platform/scene/SceneManager.h"

namespace slotclient {
namespace {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVEngine::Network::GameInfo;
using HVEngine::Network::HVNetworkCore;
using HVEngine::Network::HVNetworkGame;

constexpr std::string_view kLoadFailed = "Level load failed: ";
/// The balance the lobby return shows until the next answer.
constexpr double kLobbyBalance = static_cast<double>(0.001f);

bool LoaderGone() { return !HVComponent::InstanceExists<HVEngine::HVLevelLoader>(); }

}  // namespace

SceneFlow::SceneFlow(std::string gameKey) : gameKey_(std::move(gameKey)) {
  listener_ = platform::SceneManager::AddSceneLoadedListener(
      [this](platform::Scene& scene, platform::LoadSceneMode) { SceneLoaded(scene.name); });
}

SceneFlow::~SceneFlow() { platform::SceneManager::RemoveSceneLoadedListener(listener_); }

void SceneFlow::OnLog(const platform::LogEntry& entry) {
  if (entry.text.starts_with(kLoadFailed))
    lastLoadFailure_ = entry.text.substr(kLoadFailed.size());
  else if (phase_ == Phase::Launching && entry.level == platform::LogLevel::Error)
    lastLoadFailure_ = entry.text;
}

std::string SceneFlow::PlayerState() {
  // Between leaving a scene and the next answer the balance is a placeholder, not the player's.
  const double balance = HVSharedData::playerBalance.Value();
  return "player " + HVSharedData::currentPlayerID.Value().value_or("?") + ", balance " +
         (balance == kLobbyBalance ? std::string("pending") : Coins(balance) + " coins") + ", level " +
         HVSharedData::currentLevel.Value().value_or("?");
}

void SceneFlow::SceneLoaded(const std::string& name) {
  if (name.ends_with("Loader"))
    Say("switch to \"" + HVSharedData::TargetScene + "\" through \"" + name + "\" (" + PlayerState() + ")");
  // A lost game call: the game is entered again, its session start reporting the server's state.
  if (phase_ == Phase::InGame && !gameScene_.empty() && name == gameScene_ + "Loader") {
    Say("taking the state of \"" + gameKey_ + "\" back from the server through a new session");
    phase_ = Phase::Launching;
    relaunch_ = true;
    inGameReported_ = false;
    lastLoadFailure_.clear();
  }
  if (phase_ == Phase::Launching && name == HVSharedData::LobbyScene + "Loader")
    Stop((relaunch_ ? "the state of \"" + gameKey_ + "\" could not be taken back from the server"
                    : "the game \"" + gameKey_ + "\" did not start") +
         (lastLoadFailure_.empty() ? std::string() : ": " + lastLoadFailure_));
  if (phase_ == Phase::Returning && name == HVSharedData::LobbyScene) phase_ = Phase::Back;
}

void SceneFlow::Stop(std::string text) {
  if (!Failed()) Fail(std::move(text));
  phase_ = Phase::Done;
}

void SceneFlow::Step() {
  switch (phase_) {
    case Phase::Lobby: {
      if (gameKey_.empty() || !LoginDriver::PlayerReady() || (lobbyLeft_ && !lobbyLeft_())) return;
      const HVEngine::Network::GameData* row = GameInfo::Data ? GameInfo::Data->get(gameKey_) : nullptr;
      if (!row) {
        Stop("the game table has no row \"" + gameKey_ + "\"");
        return;
      }
      gameScene_ = row->GameName;
      if (!launchPrinted_) Say("launching \"" + gameKey_ + "\" (scene \"" + gameScene_ + "\")");
      launchPrinted_ = true;
      // The player taps the game's tile (a chooser's tile on a later frame).
      phase_ = Phase::Launching;  // the switch may fail at once, inside the tap
      const LobbyDriver::Tap tap = LobbyDriver::TapTile(gameKey_);
      if (tap.result == LobbyDriver::Tap::Result::Failed)
        Stop("the game \"" + gameKey_ + "\" did not start: " + tap.why);
      if (tap.result == LobbyDriver::Tap::Result::Again && phase_ == Phase::Launching) phase_ = Phase::Lobby;
      return;
    }
    case Phase::Launching:
      if (platform::SceneManager::ActiveSceneName() != gameScene_ || !LoaderGone()) return;
      phase_ = Phase::InGame;
      [[fallthrough]];
    case Phase::InGame:
      if (!inGameReported_ && LoginDriver::PlayerReady()) {
        inGameReported_ = true;
        // The session start told of a feature left open by an earlier run; the game resumes it.
        const std::string open =
            HVNetworkGame::unfinishedFeature || HVSharedData::freeGames > 0
                ? ", a feature left open with " + std::to_string(HVSharedData::freeGames) + " free games to play"
                : std::string();
        Say("in \"" + gameKey_ + "\": session " + HVNetworkGame::sessionID.value_or("none") + ", " + PlayerState() +
            open);
      }
      return;
    case Phase::Back:
      // Logged in again, and an answer has replaced the balance the return shows.
      if (!LoaderGone() || !LoginDriver::PlayerReady() || HVSharedData::playerBalance.Value() == kLobbyBalance) return;
      Say("back in the lobby: " + PlayerState());
      back_ = true;
      phase_ = Phase::Done;
      return;
    case Phase::Returning:
    case Phase::Done:
      return;
  }
}

bool SceneFlow::Finishing() {
  if (gameKey_.empty()) return false;
  if (phase_ == Phase::Launching || phase_ == Phase::Lobby) {
    if (!returnStarted_) returnStarted_ = platform::Time::GameTime();
  } else if (phase_ == Phase::InGame) {
    returnStarted_ = platform::Time::GameTime();
    Say("returning to the lobby");
    phase_ = Phase::Returning;
    // The game's lobby button; a scene without one goes the way that button goes
    // (reels at rest, an open win settled with the server, then the lobby).
    HVComponent* button = HVComponent::GetInstance("ReturnToLobby", false);
    if (!button || !platform::Input::Tap(button->GetGameObject()))
      platform::GameObject::Create("RunnerLobbyButton")->AddComponent<HVGS::ReturnToLobby>()->OnClick();
  }
  if (phase_ == Phase::Done) return false;
  if (platform::Time::GameTime() - *returnStarted_ < kReturnSeconds) return true;
  switch (phase_) {
    case Phase::Lobby:
      Stop("the player was not in the lobby in time to launch \"" + gameKey_ + "\"");
      break;
    case Phase::Launching:
      Stop("the game \"" + gameKey_ + "\" did not load" +
           (lastLoadFailure_.empty() ? std::string() : ": " + lastLoadFailure_));
      break;
    default:
      Stop("the way back to the lobby did not finish");
  }
  return false;
}

}  // namespace slotclient
