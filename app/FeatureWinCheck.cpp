/*
 * Turns per-frame readings of the game into a verdict on each feature's win. Step first drains the
 * play report, then records a feature the session left open, and last follows FeatureRunning()
 * from frame to frame. The fall from running to not running is what triggers the comparison, so
 * running_ and doneAtStart_ must be set before that frame. Mismatches collect in failures_, beside
 * those the game reported itself.
 */
#include "app/FeatureWinCheck.h"

#include <cmath>
#include <cstdio>

#include "app/Money.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/SpinReport.h"
#include "platform/data/Number.h"

namespace slotclient {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::PlayReport;
using HVEngine::Network::HVNetworkGame;
using HVEngine::Network::SpinReport;

namespace {

/// A count of the open feature's record, sent as a number or a text.
std::optional<long long> Count(const HVEngine::Network::SSFeatureData& feature, std::string_view key) {
  // A missing key, a fraction or a text that does not parse gives no value, and the caller picks
  // the default.
  const platform::Json* v = feature.get(key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<long long>();
  std::int64_t n = 0;
  if (v->is_string() && platform::ParseInt64(v->get<std::string>(), n)) return n;
  return std::nullopt;
}

}  // namespace

void FeatureWinCheck::Step(HVEngine::Gameplay::GameplayCycle* game) {
  for (const std::string& line : PlayReport::TakeLines()) std::printf("%s\n", line.c_str());
  for (std::string& failure : PlayReport::TakeFailures()) {
    std::printf("failed: %s\n", failure.c_str());
    failures_.push_back(std::move(failure));
  }
  // The game's session brought a feature an earlier run left open: the game resumes it.
  if (!resumeSeen_ && HVNetworkGame::unfinishedFeature) {
    resumeSeen_ = true;
    const auto& feature = *HVNetworkGame::unfinishedFeature;
    const long long left = Count(feature, "spins_left").value_or(0);
    const long long done = Count(feature, "spins_done").value_or(0);
    resumeLine_ = "resuming an open feature: " + std::to_string(left) + (left == 1 ? " free game" : " free games") +
                  " left";
    if (done == 0) *resumeLine_ += ", from its award";
    // Marked as running before the game reports it, so the rising edge below does not reset
    // doneAtStart_ to 0.
    running_ = true;
    doneAtStart_ = static_cast<int>(done);
  }
  // Printed once the game has read the feature (and with what it runs).
  if (resumeLine_ && (!HVNetworkGame::unfinishedFeature || !PlayReport::resumeDetail.empty())) {
    const std::string detail = PlayReport::resumeDetail;
    std::printf("%s%s\n", resumeLine_->c_str(), detail.empty() ? "" : (", " + detail).c_str());
    resumeLine_.reset();
  }
  if (!game) return;
  const bool running = game->FeatureRunning();
  if (running && !running_) {
    running_ = true;
    doneAtStart_ = 0;
  }
  // While resumeLine_ is still waiting, the game may not have started the resumed feature, so not
  // running does not yet mean ended.
  if (!running && running_ && !resumeLine_) {
    running_ = false;
    ++ended_;
    const double shown = HVSharedData::playerWin.Value();
    const std::optional<double> server = SpinReport::featureWin;
    // With 3 games done at the start and a server count of 10, this run played 7; without a server
    // count the result is 0.
    const int played = SpinReport::featureSpinsDone.value_or(doneAtStart_) - doneAtStart_;
    std::printf("feature: %d free games won %s (server %s)\n", played, Coins(shown).c_str(),
                server ? Coins(*server).c_str() : "none");
    if (!server)
      failures_.push_back("a feature ended without the server's feature win");
    else if (std::abs(shown - *server) > kSlack)
      failures_.push_back("the feature's shown win " + Coins(shown) + " differs from the server's " + Coins(*server));
  }
  std::fflush(stdout);
}

}  // namespace slotclient
