#include "app/AllGamesDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Money.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/network/GameInfo.h"
#include "platform/core/Core.h"
#include "platform/scene/SceneManager.h"

namespace slotclient {

namespace {

using HVEngine::Network::GameInfo;

/// Game seconds a game may take per spin (feature screens included), and for its way in and out.
constexpr double kSecondsPerSpin = 40;
constexpr double kSecondsPerGame = 90;

void Print(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

AllGamesDriver::AllGamesDriver(int spins, int pick, std::function<std::optional<double>()> ledger)
    : spins_(spins), pick_(pick), ledger_(std::move(ledger)) {}

double AllGamesDriver::SecondsFor(int spins, int games) {
  return games * (kSecondsPerGame + kSecondsPerSpin * spins);
}

double AllGamesDriver::GameSeconds() const { return kSecondsPerGame + kSecondsPerSpin * spins_; }

void AllGamesDriver::Plan() {
  if (!GameInfo::Data) return;
  for (const auto& [key, row] : *GameInfo::Data) {
    if (key == "lobby") continue;
    if (!row.GameURLSS) {
      skipped_.push_back(key);
      continue;
    }
    // A game is played through its loader scene, in the build or in a shipped bundle.
    if (platform::SceneManager::CanLoad(row.GameName + "Loader"))
      keys_.push_back(key);
    else
      skipped_.push_back(key);
  }
  for (const std::string& key : skipped_) Print("skipped " + key + ": no scene");
  Print("all games: " + std::to_string(keys_.size()) + " to play, " + std::to_string(spins_) + " spins each");
  phase_ = keys_.empty() ? Phase::Done : Phase::Launch;
  if (keys_.empty()) failures_.push_back("all games: no game has a scene to play");
}

void AllGamesDriver::OnLog(const platform::LogEntry& entry) {
  if (flow_) flow_->OnLog(entry);
}

void AllGamesDriver::StartGame() {
  const std::string& key = keys_[current_];
  Print("all games: " + std::to_string(current_ + 1) + " of " + std::to_string(keys_.size()) + ": " + key);
  flow_ = std::make_unique<SceneFlow>(key);
  player_ = std::make_unique<GamePlayer>(key, spins_, flow_.get(), GameSeconds());
  pickDriver_ = std::make_unique<PickDriver>(pick_);
  featureCheck_ = std::make_unique<FeatureWinCheck>();
  help_ = std::make_unique<HelpScreenDriver>();
  // A game's own autoplay menu takes the place of the hold, as for one game.
  menu_ = std::make_unique<AutoplayMenuDriver>(spins_);
  player_->AutoplayBy([menu = menu_.get()] { return menu->Start(); }, [menu = menu_.get()] { menu->Stop(); });
  // The counts a game gives for its summary are its own: the last game's must not show in this one's.
  HVEngine::Gameplay::PlayReport::summary.clear();
  HVEngine::Gameplay::PlayReport::resumeDetail.clear();
  startedAt_ = platform::Time::GameTime();
  phase_ = Phase::Playing;
}

void AllGamesDriver::EndGame() {
  Row row;
  row.key = keys_[current_];
  const GamePlayer::Figures totals = player_->Totals();
  row.spins = totals.spins;
  row.features = totals.features;
  row.totalBet = totals.totalBet;
  row.totalWin = totals.totalWin;
  std::string failure;
  if (flow_->Failed()) failure = flow_->FirstFailure();
  if (failure.empty()) failure = player_->Reason();
  // A check that failed once play had ended (the autoplay menu's at the last spin) fails the game too.
  for (const std::vector<std::string>* list :
       {&pickDriver_->Failures(), &featureCheck_->Failures(), &help_->Failures(), &menu_->Failures()})
    if (failure.empty() && !list->empty()) failure = list->front();
  if (failure.empty() && !player_->Done())
    failure = player_->Started() ? "the spins did not finish in time" : "the game scene did not open";
  row.checks = failure.empty() ? "held" : "FAILED: " + failure;
  if (!failure.empty()) failures_.push_back("game " + row.key + ": " + failure);
  rows_.push_back(std::move(row));
  flow_.reset();
  player_.reset();
  pickDriver_.reset();
  featureCheck_.reset();
  help_.reset();
  menu_.reset();
  ++current_;
  phase_ = current_ < keys_.size() ? Phase::Launch : Phase::Done;
  if (phase_ != Phase::Done) return;
  // The server's account of the player against what the client shows.
  const double client = HVEngine::HVSharedData::playerBalance.Value();
  if (const std::optional<double> server = ledger_ ? ledger_() : std::nullopt) {
    const bool same = std::abs(*server - client) < 0.005;
    ledgerLine_ = same ? "ledger = client" : "ledger " + Coins(*server) + " != client " + Coins(client);
    if (!same)
      failures_.push_back("all games: the server's ledger holds " + Coins(*server) + ", the client shows " +
                          Coins(client));
  }
  Print(Report());
}

void AllGamesDriver::Step() {
  switch (phase_) {
    case Phase::Planning:
      if (GameInfo::Data) Plan();
      return;
    case Phase::Launch:
      // Back in the lobby, logged in: the next game.
      if (HVEngine::HVSharedMethods::ActiveSceneName() != HVEngine::HVSharedData::LobbyScene) return;
      StartGame();
      return;
    case Phase::Playing: {
      flow_->Step();
      if (!flow_->Failed()) {
        // As for one game: a feature's end is reported before the summary, a failed check ends the play.
        help_->Step();
        pickDriver_->Step();
        featureCheck_->Step(player_->Game());
        player_->Step();
        if (player_->Started()) menu_->Step(player_->Spins());
        const std::vector<std::string>* failed = !pickDriver_->Failures().empty()     ? &pickDriver_->Failures()
                                                 : !featureCheck_->Failures().empty() ? &featureCheck_->Failures()
                                                 : !help_->Failures().empty()         ? &help_->Failures()
                                                 : !menu_->Failures().empty()         ? &menu_->Failures()
                                                                                      : nullptr;
        if (!player_->Done() && failed) player_->Stop(failed->front());
      }
      const bool over = player_->Done() || flow_->Failed() ||
                        platform::Time::GameTime() - startedAt_ > GameSeconds();
      if (!over) return;
      phase_ = Phase::Returning;
      [[fallthrough]];
    }
    case Phase::Returning:
      flow_->Step();
      if (flow_->Finishing()) return;
      EndGame();
      return;
    case Phase::Done:
      return;
  }
}

std::string AllGamesDriver::Report() const {
  // The key column is as wide as the longest key, so that the figures stand in columns.
  std::size_t width = 15;
  for (const Row& r : rows_) width = std::max(width, r.key.size());
  std::string out = Padded("game", width, false) + " spins features  total bet  total win  return checks\n";
  int failed = 0;
  for (const Row& r : rows_) {
    const std::string rtp = Percent(r.totalWin, r.totalBet);
    failed += r.checks != "held";
    out += Padded(r.key, width, false) + " " + Padded(std::to_string(r.spins), 5, true) + " " +
           Padded(std::to_string(r.features), 8, true) + " " + Padded(Coins(r.totalBet), 10, true) + " " +
           Padded(Coins(r.totalWin), 10, true) + " " + Padded(rtp, 7, true) + " " + r.checks + "\n";
  }
  out += "all games: " + std::to_string(rows_.size()) + " played, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped_.size()) + " skipped";
  if (!ledgerLine_.empty()) out += "; " + ledgerLine_;
  return out;
}

}  // namespace slotclient
