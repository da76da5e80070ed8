#include "app/GamePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Money.h"
#include "app/SceneFlow.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/GameInfo.h"
#include "engine/network/SpinReport.h"
#include "engine/reelsets/Reelset.h"
#include "engine/ui/HVPlayerBalance.h"
#include "platform/core/Input.h"
#include "platform/data/Number.h"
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
/// Frames a standing game scene may lack its controller: its components are made with the scene.
constexpr int kFramesToFindTheGame = 3;
/// Presses of one spin tried again when the game swallowed one.
constexpr int kPressRetries = 5;
/// Game seconds a spin's reels may turn before the run calls the spin lost (its answer never came).
constexpr double kSpinLimit = 120;
/// Coins below which a feature's win beyond its reels is rounding, not a bonus (texts carry two decimals).
constexpr double kCoinSlack = 0.005;

double Now() { return platform::Time::GameTime(); }

/// A number of the open feature's record, sent as a number or a decimal text.
std::optional<double> FeatureNumber(const platform::OrderedMap<platform::Json>& feature, std::string_view key) {
  const platform::Json* v = feature.get(key);
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  double d = 0;
  if (v->is_string() && platform::ParseDouble(v->get_ref<const std::string&>(), d) && std::isfinite(d)) return d;
  return std::nullopt;
}
}  // namespace

std::optional<GamePlayer::FeatureMark> GamePlayer::ServerFeatureMark() {
  using HVEngine::Network::SpinReport;
  if (!SpinReport::featureWin || !SpinReport::featureSpinsDone) return std::nullopt;
  return FeatureMark{*SpinReport::featureWin, *SpinReport::featureSpinsDone};
}

GameplayCycle* GamePlayer::Game() const { return game_.Get(); }

void GamePlayer::Stop(std::string why) {
  if (state_ == State::Done && Failed()) return;  // the first failure ends play; later ones add nothing
  Say("game " + key_ + ": failed: " + why);
  if (reason_.empty()) reason_ = why;
  Fail("game " + key_ + ": " + why);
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
  if (!game || !button) {
    // Waiting would wait out the run's whole time: nothing in this scene ever spins.
    if (++framesWithoutGame_ > kFramesToFindTheGame)
      Stop("the scene " + scene_ + " has " + (game ? "no spin button" : "no gameplay controller") +
           ": there is nothing to spin");
    return false;
  }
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
    // An open feature the session brought: its win so far is where the next free game's count starts.
    if (const auto& feature = HVEngine::Network::HVNetworkGame::unfinishedFeature) {
      const std::optional<double> win = FeatureNumber(*feature, "paytable_and_feature_win");
      const std::optional<double> done = FeatureNumber(*feature, "spins_done");
      if (win && done && *done >= 0 && *done < 1e9) featureMark_ = FeatureMark{*win, static_cast<int>(*done)};
    }
    // The run's scene flow opens the game from the lobby; play starts once it stands.
    if (FindGame()) {
      if (lostSpin_) SpinTakenBack();
      if (state_ == State::Done) return;
      startBalance_ = HVSharedData::playerBalance.Value();
      Say("game " + key_ + ": scene " + scene_ + " open, balance " + Coins(startBalance_) + "; " +
          (pressEachSpin_    ? "pressing the spin button for each paid spin"
           : startAutoplay_ ? "starting autoplay (by the game's own menu, else holding the spin button)"
                            : "holding the spin button for autoplay"));
      state_ = State::Holding;
      since_ = -1;
      holdRetries_ = 0;
    }
    return;
  }
  // The be-a-fan prompt waits for its button; the player presses it.
  if (auto* fan = HVComponent::GetInstance<HVEngine::Dialogs::HVBeAFanDialog>(false)) {
    Say("game " + key_ + ": the be-a-fan prompt opened; the player becomes a fan");
    platform::Input::Tap(fan->GetGameObject());
  }
  WatchAwards();
  GameplayCycle* game = game_.Get();
  DefaultSpinReelset* button = button_.Get();
  if ((!game || !button) && TakingStateBack()) return;
  if (!game || !button) return Stop("the game scene closed after " + std::to_string(spins_) + " spins");

  // A spin began: what it costs is known now.
  bool spinning = false;
  game->VisitReelsets([&spinning](HVEngine::Reelsets::Reelset* r) { return !(spinning = r->Spinning()); });
  if (spinning && !inSpin_) {
    inSpin_ = true;
    spinSince_ = Now();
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
    Say(Summary());
    Say("balance check: held after all " + std::to_string(checksHeld_) +
        " spins (nothing pending, the shown balance is the server's " + Coins(HVSharedData::playerBalance.Value()) +
        ")");
    state_ = State::Done;
    return;
  }
  if (inSpin_ && !game->HasProcessedSpin()) sawUnprocessed_ = true;
  // A spin whose answer never comes (the server is gone) would hold the run until its end.
  if (inSpin_ && Now() - spinSince_ > kSpinLimit)
    return Stop("spin " + std::to_string(spins_ + 1) + " did not end within " + Coins(kSpinLimit) +
                " s of game time (no answer from the server)");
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
        if (++holdRetries_ > kPressRetries) return Stop("the spin button took no press for a spin");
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
        return Stop("holding the spin button did not switch autoplay on");
      }
      state_ = State::Playing;
      since_ = Now();
    }
    return;
  }
  // Playing: the game must keep spinning by itself; a pick screen waits for the pick driver, which has its own limit.
  if (!HVEngine::Gameplay::PickScreens::Live().empty()) since_ = Now();
  if (!inSpin_ && Now() - since_ > kStillLimit)
    Stop("autoplay stopped after " + std::to_string(spins_) + " of " + std::to_string(wanted_) + " spins" +
         (HVSharedData::autoPlay ? "" : " (autoplay was switched off)"));
}

bool GamePlayer::TakingStateBack() {
  using HVEngine::Network::HVNetworkGame;
  if (HVNetworkGame::statesTakenBack <= takenBackSeen_) return false;
  takenBackSeen_ = HVNetworkGame::statesTakenBack;
  Say("game " + key_ + ": an answer was lost after the server may have played it; the game takes the server's state back");
  lostSpin_ = inSpin_;
  inSpin_ = false;
  // The lost answer's figures never came: the count starts again from the session's open feature.
  featureMark_.reset();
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
  Say("spin " + std::to_string(spins_) + ": " + (spinFree_ ? "free" : "paid") + " bet " + Coins(spinBet_) +
      ", answer lost; taken back from the server: stops " + stopsTakenBack_ + ", balance " +
      Coins(HVSharedData::playerBalance.Value()) + ", free games left " + std::to_string(freeGamesTakenBack_.value_or(0)));
  freeGamesTakenBack_.reset();
  Check();
  if (state_ != State::Done && spins_ >= wanted_) {
    Say(Summary());
    Say("balance check: held after all " + std::to_string(checksHeld_) +
        " spins (nothing pending, the shown balance is the server's " + Coins(HVSharedData::playerBalance.Value()) +
        ")");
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
  // A free game's answer moves the feature's win by its reels' wins and whatever its bonus screen paid
  // with it (the server credits both); the part beyond the reels is the bonus. Only an answer that
  // follows the last one counted (its free games played one more) tells it.
  double bonus = 0;
  const std::optional<FeatureMark> mark = ServerFeatureMark();
  if (spinFree_ && featureMark_ && mark && mark->done == featureMark_->done + 1)
    bonus = std::max(0.0, mark->win - featureMark_->win - win);
  if (bonus < kCoinSlack) bonus = 0;
  // The mark of a feature still running; a paid spin that won none, or the last free game, ends it.
  if (HVSharedData::freeGames > 0 && mark)
    featureMark_ = mark;
  else
    featureMark_.reset();
  totalBet_ += spinBet_;
  totalWin_ += win + bonus;
  bonusWin_ += bonus;
  // A paid spin that leaves free games to play has won a feature.
  if (!spinFree_ && HVSharedData::freeGames > 0) ++features_;
  Say("spin " + std::to_string(spins_) + ": " + (spinFree_ ? "free" : "paid") + " bet " + Coins(spinBet_) + ", stops " +
      stops + ", win " + Coins(win) + (bonus > 0 ? " + feature bonus " + Coins(bonus) : std::string()) + ", balance " +
      Coins(HVSharedData::playerBalance.Value()) + ", free games left " + std::to_string(HVSharedData::freeGames));
}

void GamePlayer::WatchAwards() {
  using HVEngine::Gameplay::HVAward;
  if (!HVAward::awards) return;
  for (const auto& [id, award] : *HVAward::awards) {
    if (award.Won != 1 || awardsKnown_.contains(id)) continue;
    awardsKnown_.insert(id);
    // The list's first sight holds the awards won in earlier runs.
    if (!awardsListed_) continue;
    awardCoins_ += award.Coins;
    Say("game " + key_ + ": award \"" + award.Name + "\" won, " + Coins(award.Coins) + " bonus coins");
  }
  awardsListed_ = true;
}

void GamePlayer::Check() {
  const std::string at = "after spin " + std::to_string(spins_) + ": ";
  if (HVSharedData::pendingBet != 0)
    return Stop(at + "a bet of " + Coins(HVSharedData::pendingBet) + " is still pending");
  if (HVSharedData::pendingWinSS != 0)
    return Stop(at + "a paid win of " + Coins(HVSharedData::pendingWinSS) + " is not in the balance");
  if (HVSharedData::reelsPending.Value()) return Stop(at + "reel strips are still pending");
  const auto* shown = HVComponent::GetInstance<HVEngine::UI::HVPlayerBalance>(false);
  const double balance = HVSharedData::playerBalance.Value();
  if (shown && std::abs(shown->TargetValue() - balance) > 1e-6)
    return Stop(at + "the shown balance heads for " + Coins(shown->TargetValue()) + ", the server's is " +
                Coins(balance));
  ++checksHeld_;
}

void GamePlayer::Report() {
  if (Failed()) return;
  if (Started() && !Done()) {
    Say(Summary());
    Stop("the spins did not finish within " + Coins(seconds_) + " s of game time");
  } else if (!Started() && (!flow_ || !flow_->Failed())) {
    // A game that never opened has failed already, with the launch's reason.
    Stop("the game scene did not open");
  }
}

std::string GamePlayer::Summary() const {
  const std::string rtp = Percent(totalWin_, totalBet_);
  return "game " + key_ + ": " + std::to_string(spins_) + " spins (" + std::to_string(spins_ - freeSpins_) + " paid, " +
         std::to_string(freeSpins_) + " free), total bet " + Coins(totalBet_) + ", total win " + Coins(totalWin_) +
         (bonusWin_ > 0 ? " (feature bonuses " + Coins(bonusWin_) + ")" : std::string()) +
         ", return to player " + rtp + ", features " + std::to_string(features_) + ", awards " + Coins(awardCoins_) +
         (takenBack_ > 0 ? ", " + std::to_string(takenBack_) +
                               " taken back from the server after a lost answer (their wins are in the balance)"
                         : std::string()) +
         (HVEngine::Gameplay::PlayReport::summary.empty() ? "" : ", " + HVEngine::Gameplay::PlayReport::summary);
}

}  // namespace slotclient
