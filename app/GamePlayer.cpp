#include "app/GamePlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Money.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/GameInfo.h"
#include "engine/network/SpinReport.h"
#include "engine/reelsets/Reelset.h"
#include "engine/ui/HVPlayerBalance.h"
#include "platform/core/Input.h"
#include "platform/scene/SceneManager.h"

namespace slotclient {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVEngine::HVSharedMethods;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::GameplayCycle;

namespace {
/// Game seconds a hold lasts: past the one second that switches autoplay on.
constexpr double kHoldSeconds = 1.2;
/// Game seconds the game may stand still with spins left before the run calls it stuck.
constexpr double kStillLimit = 30;
/// Seconds the game must stand still, its loader gone, before the hold begins.
constexpr double kSettleSeconds = 1.0;
/// Holds tried again when one did not take (the end of a resumed feature may swallow a press).
constexpr int kHoldRetries = 3;
/// Presses of one spin tried again when the game swallowed one.
constexpr int kPressRetries = 5;

double Now() { return platform::Time::GameTime(); }
}  // namespace

GameplayCycle* GamePlayer::Game() const { return game_.Get(); }

void GamePlayer::Fail(std::string why) {
  std::printf("game %s: failed: %s\n", key_.c_str(), why.c_str());
  std::fflush(stdout);
  failures_.push_back(std::move(why));
  state_ = State::Done;
}

bool GamePlayer::FindGame() {
  if (scene_.empty()) {
    const auto& rows = HVEngine::Network::GameInfo::Data;
    const HVEngine::Network::GameData* row = rows ? rows->get(key_) : nullptr;
    if (!row) return false;
    scene_ = row->GameName;
  }
  if (HVSharedMethods::ActiveSceneName() != scene_ || HVComponent::InstanceExists<HVEngine::HVLevelLoader>())
    return false;
  auto* game = dynamic_cast<GameplayCycle*>(HVComponent::GetInstance("DefaultGameplay", false));
  auto* button = HVComponent::GetInstance<DefaultSpinReelset>(false);
  if (!game || !button) return false;
  game_ = game;
  button_ = button;
  return true;
}

void GamePlayer::Step() {
  if (state_ == State::Done) return;
  if (state_ == State::Loading) {
    // The new session's answer is the server's state: its open feature's free games, before the resume takes them.
    if (lostSpin_ && !freeGamesTakenBack_ && HVEngine::Network::HVNetworkGame::sessionID) {
      freeGamesTakenBack_ = 0;
      stopsTakenBack_ = HVEngine::Network::HVNetworkGame::lastSpinStop.value_or("?");
      if (const auto& feature = HVEngine::Network::HVNetworkGame::unfinishedFeature) {
        if (const platform::Json* left = feature->get("spins_left"); left && left->is_string())
          freeGamesTakenBack_ = std::atoi(left->get_ref<const std::string&>().c_str());
        // A free game stands where the open feature's reels stand (its first reelset's), not the base game's.
        const platform::Json* at = feature->get("start_stops");
        if (at && at->is_object() && at->contains("0")) at = &(*at)["0"];
        if (spinFree_ && at && at->is_string()) stopsTakenBack_ = at->get<std::string>();
      }
    }
    // The run's scene flow opens the game from the lobby; play starts once it stands.
    if (FindGame()) {
      if (lostSpin_) SpinTakenBack();
      if (state_ == State::Done) return;
      std::printf("game %s: scene %s open, balance %s; %s\n", key_.c_str(), scene_.c_str(),
                  Coins(HVSharedData::playerBalance.Value()).c_str(),
                  pressEachSpin_    ? "pressing the spin button for each paid spin"
                  : startAutoplay_ ? "starting autoplay (by the game's own menu, else holding the spin button)"
                                   : "holding the spin button for autoplay");
      std::fflush(stdout);
      state_ = State::Holding;
      since_ = -1;
      holdRetries_ = 0;
    }
    return;
  }
  // The be-a-fan prompt waits for its button; the player presses it.
  if (auto* fan = HVComponent::GetInstance<HVEngine::Dialogs::HVBeAFanDialog>(false)) {
    std::printf("game %s: the be-a-fan prompt opened; the player becomes a fan\n", key_.c_str());
    platform::Input::Tap(fan->GetGameObject());
  }
  GameplayCycle* game = game_.Get();
  DefaultSpinReelset* button = button_.Get();
  if ((!game || !button) && TakingStateBack()) return;
  if (!game || !button) return Fail("the game scene closed after " + std::to_string(spins_) + " spins");

  // A spin began: what it costs is known now.
  bool spinning = false;
  game->VisitReelsets([&spinning](HVEngine::Reelsets::Reelset* r) { return !(spinning = r->Spinning()); });
  if (spinning && !inSpin_) {
    inSpin_ = true;
    sawUnprocessed_ = false;
    spinFree_ = HVSharedData::lastSpinType == "free";
    // The reelsets of this spin: by the time it is processed a game may have switched to others.
    spun_.clear();
    for (HVEngine::Reelsets::Reelset* r : game->GetReelsets())
      if (HVEngine::HVComponentExtensions::isValid(r) && r->GetGameObject().ActiveInHierarchy()) spun_.emplace_back(r);
    auto* panel = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
    spinBet_ = spinFree_ || !panel ? 0 : panel->TotalBet();
  }
  if (checkDue_) {
    checkDue_ = false;
    Check();
    if (state_ == State::Done) return;
    ending_ = spins_ >= wanted_;
  }
  if (ending_) {
    // The last spin ended a feature: its end plays out first, for its report.
    if (HVSharedData::freeGames == 0 && game->FeatureRunning() && Now() - since_ < kStillLimit) return;
    // The player lets go: a tap while autoplay runs switches it off.
    if (byMenu_ && stopAutoplay_)
      stopAutoplay_();
    else if (HVSharedData::autoPlay)
      platform::Input::Tap(button->GetGameObject());
    std::printf("%s\n", Summary().c_str());
    std::printf("balance check: held after all %d spins (nothing pending, the shown balance is the server's %s)\n",
                checksHeld_, Coins(HVSharedData::playerBalance.Value()).c_str());
    std::fflush(stdout);
    state_ = State::Done;
    return;
  }
  if (inSpin_ && !game->HasProcessedSpin()) sawUnprocessed_ = true;
  if (inSpin_ && sawUnprocessed_ && game->HasProcessedSpin() && !spinning) {
    inSpin_ = false;
    SpinProcessed();
    checkDue_ = true;
    // A press per spin: the next one waits for the game to stand still again.
    since_ = pressEachSpin_ ? -1 : Now();
    still_ = -1;
    if (pressEachSpin_) holdRetries_ = 0;
    return;
  }

  if (state_ == State::Holding) {
    // Wait for the game to stand still (a resumed feature may be spinning by itself).
    if (since_ < 0) {
      // A resumed feature plays out, its end and its dialogs come and go, before the hold.
      if (inSpin_ || !game->HasProcessedSpin() || button->Blocked() || HVSharedData::freeGames > 0 ||
          game->FeatureRunning() || HVComponent::ModalExists() || HVEngine::Network::HVNetworkGame::unfinishedFeature ||
          HVComponent::InstanceExists<HVEngine::HVLevelLoader>() || (holdOff_ && holdOff_())) {
        still_ = -1;
        return;
      }
      // The last session's resume runs once the loader has gone: let it begin first.
      if (still_ < 0) still_ = Now();
      if (Now() - still_ < kSettleSeconds) return;
      if (pressEachSpin_) {
        platform::Input::Tap(button->GetGameObject());
      } else if (startAutoplay_ && startAutoplay_()) {
        byMenu_ = true;
        state_ = State::Playing;
        since_ = Now();
        return;
      } else {
        platform::Input::Press(button->GetGameObject(), true);
      }
      since_ = Now();
      return;
    }
    if (pressEachSpin_) {
      // The press's spin runs until it is processed; a press the game swallowed is made again.
      if (!inSpin_ && Now() - since_ > kHoldSeconds) {
        if (++holdRetries_ > kPressRetries) return Fail("the spin button took no press for a spin");
        since_ = -1;
      }
      return;
    }
    if (Now() - since_ >= kHoldSeconds) {
      platform::Input::Press(button->GetGameObject(), false);
      button->GetGameObject().SendMessage("OnClick");
      if (!HVSharedData::autoPlay) {
        // A resumed feature's free spin began under the finger: wait for the feature to end, then hold again.
        if (inSpin_ || HVSharedData::freeGames > 0 || game->FeatureRunning() || ++holdRetries_ <= kHoldRetries) {
          since_ = -1;
          return;
        }
        return Fail("holding the spin button did not switch autoplay on");
      }
      state_ = State::Playing;
      since_ = Now();
    }
    return;
  }
  // Playing: the game must keep spinning by itself; a pick screen waits for the pick driver, which has its own limit.
  if (!HVEngine::Gameplay::PickScreens::Live().empty()) since_ = Now();
  if (!inSpin_ && Now() - since_ > kStillLimit)
    Fail("autoplay stopped after " + std::to_string(spins_) + " of " + std::to_string(wanted_) + " spins" +
         (HVSharedData::autoPlay ? "" : " (autoplay was switched off)"));
}

bool GamePlayer::TakingStateBack() {
  using HVEngine::Network::HVNetworkGame;
  if (HVNetworkGame::statesTakenBack <= takenBackSeen_) return false;
  takenBackSeen_ = HVNetworkGame::statesTakenBack;
  std::printf("game %s: an answer was lost after the server may have played it; the game takes the server's "
              "state back\n",
              key_.c_str());
  std::fflush(stdout);
  lostSpin_ = inSpin_;
  inSpin_ = false;
  checkDue_ = false;
  state_ = State::Loading;
  return true;
}

void GamePlayer::SpinTakenBack() {
  using HVEngine::Network::HVNetworkGame;
  lostSpin_ = false;
  ++spins_;
  ++takenBack_;
  freeSpins_ += spinFree_;
  totalBet_ += spinBet_;
  // The reels stand where the server's spin left them; its win is in the balance or open to the gamble.
  std::printf(
      "spin %d: %s bet %s, answer lost; taken back from the server: stops %s, balance %s, free games "
      "left %d\n",
      spins_, spinFree_ ? "free" : "paid", Coins(spinBet_).c_str(), stopsTakenBack_.c_str(),
      Coins(HVSharedData::playerBalance.Value()).c_str(), freeGamesTakenBack_.value_or(0));
  freeGamesTakenBack_.reset();
  std::fflush(stdout);
  Check();
  if (state_ != State::Done && spins_ >= wanted_) {
    std::printf("%s\n", Summary().c_str());
    std::printf("balance check: held after all %d spins (nothing pending, the shown balance is the server's %s)\n",
                checksHeld_, Coins(HVSharedData::playerBalance.Value()).c_str());
    std::fflush(stdout);
    state_ = State::Done;
  }
}

void GamePlayer::SpinProcessed() {
  ++spins_;
  freeSpins_ += spinFree_;
  double win = 0;
  std::string stops;
  for (const auto& h : spun_) {
    HVEngine::Reelsets::Reelset* r = h.Get();
    if (!r) continue;
    // The server's figure: a game may hold part of it back until a bonus plays.
    win += HVEngine::Network::SpinReport::ServerWin(r).value_or(r->currentWin);
    if (!stops.empty()) stops += " | ";
    stops += r->currentSpinStops.value_or("?");
  }
  totalBet_ += spinBet_;
  totalWin_ += win;
  // A paid spin that leaves free games to play has won a feature.
  if (!spinFree_ && HVSharedData::freeGames > 0) ++features_;
  std::printf("spin %d: %s bet %s, stops %s, win %s, balance %s, free games left %d\n", spins_,
              spinFree_ ? "free" : "paid", Coins(spinBet_).c_str(), stops.c_str(), Coins(win).c_str(),
              Coins(HVSharedData::playerBalance.Value()).c_str(), HVSharedData::freeGames);
  std::fflush(stdout);
}

void GamePlayer::Check() {
  const std::string at = "after spin " + std::to_string(spins_) + ": ";
  if (HVSharedData::pendingBet != 0)
    return Fail(at + "a bet of " + Coins(HVSharedData::pendingBet) + " is still pending");
  if (HVSharedData::pendingWinSS != 0)
    return Fail(at + "a paid win of " + Coins(HVSharedData::pendingWinSS) + " is not in the balance");
  if (HVSharedData::reelsPending.Value()) return Fail(at + "reel strips are still pending");
  const auto* shown = HVComponent::GetInstance<HVEngine::UI::HVPlayerBalance>(false);
  const double balance = HVSharedData::playerBalance.Value();
  if (shown && std::abs(shown->TargetValue() - balance) > 1e-6)
    return Fail(at + "the shown balance heads for " + Coins(shown->TargetValue()) + ", the server's is " +
                Coins(balance));
  ++checksHeld_;
}

std::string GamePlayer::Summary() const {
  const std::string rtp = Percent(totalWin_, totalBet_);
  return "game " + key_ + ": " + std::to_string(spins_) + " spins (" + std::to_string(spins_ - freeSpins_) + " paid, " +
         std::to_string(freeSpins_) + " free), total bet " + Coins(totalBet_) + ", total win " + Coins(totalWin_) +
         ", return to player " + rtp + ", features " + std::to_string(features_) +
         (takenBack_ > 0 ? ", " + std::to_string(takenBack_) +
                               " taken back from the server after a lost answer (their wins are in the balance)"
                         : std::string()) +
         (HVEngine::Gameplay::PlayReport::summary.empty() ? "" : ", " + HVEngine::Gameplay::PlayReport::summary);
}

}  // namespace slotclient
