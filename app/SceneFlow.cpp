#include "app/SceneFlow.h"

#include "app/LobbyDriver.h"

#include <cstdio>
#include <utility>

#include "app/Money.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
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

void Print(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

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

bool SceneFlow::PlayerReady() {
  const auto* net = dynamic_cast<const HVNetworkGame*>(HVNetworkCore::Current());
  return net && HVNetworkCore::playerAuthed && !net->IsInitializing();
}

std::string SceneFlow::PlayerState() {
  return "player " + HVSharedData::currentPlayerID.Value().value_or("?") + ", balance " +
         Coins(HVSharedData::playerBalance.Value()) + " coins, level " +
         HVSharedData::currentLevel.Value().value_or("?");
}

void SceneFlow::SceneLoaded(const std::string& name) {
  if (name.ends_with("Loader"))
    Print("switch to \"" + HVSharedData::TargetScene + "\" through \"" + name + "\" (" + PlayerState() + ")");
  // A lost game call: the game is entered again, its session start reporting the server's state.
  if (phase_ == Phase::InGame && !gameScene_.empty() && name == gameScene_ + "Loader") {
    Print("taking the state of \"" + gameKey_ + "\" back from the server through a new session");
    phase_ = Phase::Launching;
    relaunch_ = true;
    inGameReported_ = false;
    lastLoadFailure_.clear();
  }
  if (phase_ == Phase::Launching && name == HVSharedData::LobbyScene + "Loader")
    Fail((relaunch_ ? "the state of \"" + gameKey_ + "\" could not be taken back from the server"
                    : "the game \"" + gameKey_ + "\" did not start") +
         (lastLoadFailure_.empty() ? std::string() : ": " + lastLoadFailure_));
  if (phase_ == Phase::Returning && name == HVSharedData::LobbyScene) phase_ = Phase::Back;
}

void SceneFlow::Fail(std::string text) {
  if (failure_.empty()) failure_ = std::move(text);
  phase_ = Phase::Done;
}

void SceneFlow::Step() {
  switch (phase_) {
    case Phase::Lobby: {
      if (gameKey_.empty() || !PlayerReady()) return;
      const HVEngine::Network::GameData* row = GameInfo::Data ? GameInfo::Data->get(gameKey_) : nullptr;
      if (!row) {
        Fail("the game table has no row \"" + gameKey_ + "\"");
        return;
      }
      gameScene_ = row->GameName;
      if (!launchPrinted_) Print("launching \"" + gameKey_ + "\" (scene \"" + gameScene_ + "\")");
      launchPrinted_ = true;
      // The player taps the game's tile (a chooser's tile on a later frame).
      phase_ = Phase::Launching;  // the switch may fail at once, inside the tap
      const LobbyDriver::Tap tap = LobbyDriver::TapTile(gameKey_);
      if (tap.result == LobbyDriver::Tap::Result::Failed)
        Fail("the game \"" + gameKey_ + "\" did not start: " + tap.why);
      if (tap.result == LobbyDriver::Tap::Result::Again && phase_ == Phase::Launching) phase_ = Phase::Lobby;
      return;
    }
    case Phase::Launching:
      if (platform::SceneManager::ActiveSceneName() != gameScene_ || !LoaderGone()) return;
      phase_ = Phase::InGame;
      [[fallthrough]];
    case Phase::InGame:
      if (!inGameReported_ && PlayerReady()) {
        inGameReported_ = true;
        Print("in \"" + gameKey_ + "\": session " + HVNetworkGame::sessionID.value_or("none") + ", " + PlayerState());
      }
      return;
    case Phase::Back:
      // Logged in again, and an answer has replaced the balance the return shows.
      if (!LoaderGone() || !PlayerReady() || HVSharedData::playerBalance.Value() == kLobbyBalance) return;
      Print("back in the lobby: " + PlayerState());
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
    Print("returning to the lobby");
    phase_ = Phase::Returning;
    // The game's lobby button when the scene has one, else the lobby load it ends with.
    HVComponent* button = HVComponent::GetInstance("ReturnToLobby", false);
    if (!button || !platform::Input::Tap(button->GetGameObject())) HVEngine::HVSharedMethods::LoadLobby();
  }
  if (phase_ == Phase::Done) return false;
  if (platform::Time::GameTime() - *returnStarted_ < kReturnSeconds) return true;
  switch (phase_) {
    case Phase::Lobby:
      Fail("the player was not in the lobby in time to launch \"" + gameKey_ + "\"");
      break;
    case Phase::Launching:
      Fail("the game \"" + gameKey_ + "\" did not load" +
           (lastLoadFailure_.empty() ? std::string() : ": " + lastLoadFailure_));
      break;
    default:
      Fail("the way back to the lobby did not finish");
  }
  return false;
}

}  // namespace slotclient
