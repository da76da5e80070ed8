/*
 * Works out what a spin costs, the line bet at activeBet times betLines, and decides when the
 * player may change it. SetActiveBet and SetBetLines clamp their value, set the flags for the ends
 * of the range and finish through UpdateTotalBet, which refreshes the labels and publishes
 * lastTotalBet. Initialize reads the server's ladder and finds the controls before it sets the
 * first stake, then listens for balance and maximum bet changes. FixedUpdate turns the flags into
 * enabled or disabled buttons, with all of them off while CanChange refuses.
 */
#include "engine/gameplay/PlayerBetLines.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/dialogs/HVMaxBetIncrease.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine {

using Gameplay::IDefaultGameplay;
using Reelsets::Reelset;

namespace {
platform::Label* ChildLabel(platform::GameObject& go, std::string_view path) {
  platform::GameObject* child = go.FindChild(path);
  return child ? child->GetComponent<platform::Label>() : nullptr;
}
platform::Button* ChildButton(platform::GameObject& go, std::string_view name) {
  platform::GameObject* child = go.FindChild(name);
  return child ? child->GetComponent<platform::Button>() : nullptr;
}
}  // namespace

// ---- start ---------------------------------------------------------------------------------

void PlayerBetLines::Start() {
  checkCanChange = [this](Reelset* r) { return CheckCanChange(r); };
  StartTask(Initialize());
}

platform::Task PlayerBetLines::Initialize() {
  // By the end of the first frame the session resume has stored the stake to restore.
  co_await platform::EndOfFrame();
  gameplay_ = GetInstance("DefaultGameplay", false);
  UpdateFromServer();
  UpdateLinks();
  UpdateValues();
  // Setting the same rung again applies the limit anew: a lower maximum can step the rung down, a
  // higher one can free the IncBet button.
  playerMaxBet.RegisterListener(this, [this](float) { SetActiveBet(activeBet, false, true); });
  playerBalance.RegisterListener(this, [this](double) { SetActiveBet(activeBet, false, true); });
}

void PlayerBetLines::UpdateLinks() {
  platform::GameObject& go = GetGameObject();
  totalBetLabel = ChildLabel(go, "TotalBet/Value");
  incBet = ChildButton(go, "IncBet");
  decBet = ChildButton(go, "DecBet");
  // The optional controls keep the handle they had when no such child exists; the three above are
  // overwritten even with null.
  if (platform::Label* l = ChildLabel(go, "Bet Value")) betValueLabel = l;
  if (platform::Label* l = ChildLabel(go, "Lines Value")) linesValueLabel = l;
  if (platform::Button* b = ChildButton(go, "IncLines")) incLines = b;
  if (platform::Button* b = ChildButton(go, "DecLines")) decLines = b;
  if (platform::Button* b = ChildButton(go, "MaxBet")) maxBet = b;
}

void PlayerBetLines::UpdateValues() {
  // Read before anything else, because SetBetLines ends in UpdateTotalBet, which overwrites
  // lastTotalBet.
  const double restore = lastTotalBet.Value();
  const int rung = activeBet;
  if (lastActivePaylines != 0) {
    SetBetLines(lastActivePaylines, true);
    lastActivePaylines = 0;
  } else {
    SetBetLines(betLines, true);
  }
  if (restore == 0) {
    SetActiveBet(rung, true, false);
    return;
  }
  // The lines must be set by now, since the match is on the total: with Bets 1, 2, 5 and 20 lines,
  // a stake of 100 finds rung 2. A stake that no rung gives leaves activeBet alone.
  for (std::size_t i = 0; i < Bets.size(); ++i)
    if (Bets[i] * betLines == restore) {
      // CanChange refuses during free games, so the rung is forced then; outside them the maximum
      // bet still limits it.
      SetActiveBet(static_cast<int>(i), freeGames > 0, false);
      break;
    }
  lastTotalBet.SetValue(0);
}

// ---- the server's ladder ---------------------------------------------------------------------

void PlayerBetLines::UpdateFromServer() {
  if (!server_bets) return;
  // Every spin's answer names the ladder: read into storage kept between spins.
  std::vector<double>& ladder = serverLadder_;
  ladder.clear();
  std::string_view rest = *server_bets;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    std::int64_t bet = 0;
    // A piece that is not a whole 32-bit number is logged and skipped: "1,x,5" gives the rungs 1
    // and 5.
    if (platform::ParseInt64(piece, bet) && bet >= std::numeric_limits<std::int32_t>::min() &&
        bet <= std::numeric_limits<std::int32_t>::max())
      ladder.push_back(static_cast<double>(bet));
    else
      platform::LogError("Invalid line bet " + platform::Quoted(piece));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (ladder.empty()) return;
  // A maxBetValue of 0 means no top rung is recorded yet, so the first ladder goes on even when it
  // equals the scene's own.
  if (ladder == Bets && maxBetValue > 0) return;  // the same ladder, seen before: nothing changes
  Bets = ladder;
  // A shorter ladder would leave the rung outside it: the line bet sent and
  // the bet charged would no longer agree.
  activeBet = std::clamp(activeBet, 0, static_cast<int>(Bets.size()) - 1);
  UpdateTotalBet();
  const double top = Bets.back();
  if (maxBetValue <= 0) {
    maxBetValue = top;  // the first ladder of a scene raises no notice
  } else if (top > maxBetValue) {
    // The mark only rises: a top going from 50 to 100 raises it, and falling to 50 and back to 100
    // later starts no second notice. An inactive panel records the new top without a notice.
    maxBetValue = top;
    if (GetGameObject().ActiveInHierarchy()) StartTask(ShowMaxBetIncreaseLater());
  }
}

platform::Task PlayerBetLines::ShowMaxBetIncreaseLater() {
  platform::Task wait = WaitForReelsets();
  co_await wait;
  ShowMaxBetIncrease();
}

void PlayerBetLines::ShowMaxBetIncrease() { GetInstance<Dialogs::HVMaxBetIncrease>(true); }

// ---- reads -------------------------------------------------------------------------------------

double PlayerBetLines::BetValue() const {
  if (Bets.empty()) return 0;
  // activeBet is public, so it is clamped again before it indexes the ladder.
  const int i = std::clamp(activeBet, 0, static_cast<int>(Bets.size()) - 1);
  return Bets[static_cast<std::size_t>(i)];
}

double PlayerBetLines::MinBet() const { return Bets.empty() ? 0 : Bets.front() * betLines; }

// ---- changes -----------------------------------------------------------------------------------

void PlayerBetLines::VisitReelsets(const std::function<bool(Reelset*)>& action) {
  // Without a live gameplay the walk falls back to GetAllReelsets; with neither, the action is not
  // called.
  if (auto* gameplay = dynamic_cast<IDefaultGameplay*>(gameplay_.Get())) {
    gameplay->VisitReelsets(action);
    return;
  }
  if (GetAllReelsets) ForEachReelset(GetAllReelsets(), action);
}

// Answering false ends the walk at the first spinning reelset. VisitReelsets returns nothing, so
// the verdict travels back to CanChange through _canChange.
bool PlayerBetLines::CheckCanChange(Reelset* r) {
  if (!r->Spinning()) return true;
  _canChange = false;
  return false;
}

bool PlayerBetLines::CanChange() {
  if (freeGames > 0 || ModalExists()) return false;
  if (!gameplay_.Get() && !GetAllReelsets) return true;
  // No reelset visited means no objection, so the verdict starts as true. The stored callback is
  // reused because FixedUpdate asks this on every step.
  _canChange = true;
  if (!checkCanChange) checkCanChange = [this](Reelset* r) { return CheckCanChange(r); };
  VisitReelsets(checkCanChange);
  return _canChange;
}

int PlayerBetLines::LimitBet(int bet) const {
  // With Bets 1, 2, 5, 10, 20 lines and a maximum of 50, rung 3 costs 200 and rung 2 costs 100, so
  // the result is rung 1 at 40. Rung 0 is returned even when it costs more than the maximum.
  if (Bets.empty()) return 0;
  bet = std::clamp(bet, 0, static_cast<int>(Bets.size()) - 1);
  while (!ignoreMaxBet && bet > 0 && Bets[static_cast<std::size_t>(bet)] * betLines > playerMaxBet.Value()) --bet;
  return bet;
}

void PlayerBetLines::SetActiveBet(int value, bool force, bool betsound) {
  if (!force && !CanChange()) return;
  const int old = activeBet;
  activeBet = Bets.empty() ? 0 : std::clamp(value, 0, static_cast<int>(Bets.size()) - 1);
  if (!force) activeBet = LimitBet(activeBet);
  // These flags mean that the end is reached, so true turns the button off.
  decBetState = activeBet == 0;
  // The next rung is tried against the maximum too: if LimitBet sends it back down, this rung is
  // the top for now.
  incBetState =
      Bets.empty() || activeBet >= static_cast<int>(Bets.size()) - 1 || LimitBet(activeBet + 1) != activeBet + 1;
  // The rung is compared after clamping and limiting, so a press that moves nothing stays silent.
  if (betsound && activeBet != old) {
    const platform::AudioClipPtr& clip = activeBet > old ? betUpSound : betDownSound;
    if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlayOneShot(clip, 1);
  }
  UpdateTotalBet();
  // Autoplay stops only when the rung really moved; a balance change that sets the same rung
  // leaves it running.
  if (activeBet != old)
    if (auto* button = GetInstance<Gameplay::DefaultSpinReelset>(false)) button->DisableAutoPlay();
}

void PlayerBetLines::SetBetLines(int value, bool force) {
  if (!force && (value == betLines || !CanChange())) return;
  value = std::max(1, value);
  incLinesState = false;
  decLinesState = value == 1;
  // No more lines than the reels' active configuration has (one for ways).
  VisitReelsets([&](Reelset* r) {
    Reelsets::PaylineManager* lines = r->paylines.Get();
    if (!lines || r->offline) return true;
    const Reelsets::PaylineConfig* config = lines->GetPaylineConfig(lines->activeConfig);
    if (!config) return true;
    const int count = config->Dynamic() ? 1 : config->PaylineCount();
    // Reaching the count exactly also marks the end: with 20 paylines, asking for 20 or 25 gives
    // 20 and sets incLinesState. The value only shrinks during the walk, so the smallest count
    // among the reelsets wins.
    if (value >= count) {
      value = count;
      incLinesState = true;
    }
    return true;
  });
  // A configuration with no paylines would have brought the value to 0, and the total bet with it.
  betLines = std::max(1, value);
  // More lines make each rung dearer. With Bets 1, 2, 5 and a maximum of 60, rung 2 fits at 10
  // lines (50) but not at 20 (100), so it drops to rung 1 (40).
  if (!force) activeBet = LimitBet(activeBet);
  if (platform::Label* l = linesValueLabel.Get()) l->SetText(std::to_string(betLines));
  UpdateTotalBet();
  // A second walk, because betLines is final only after the first has seen the count of each
  // reelset.
  VisitReelsets([&](Reelset* r) {
    Reelsets::PaylineManager* lines = r->paylines.Get();
    Reelsets::PaylineConfig* config = lines ? lines->GetPaylineConfig(lines->activeConfig) : nullptr;
    platform::GameObject* buttons = config ? config->PaylineButtons.Get() : nullptr;
    if (!buttons) return true;
    for (int i = 0; i < betLines; ++i) {
      Reelsets::PaylineData* line = config->GetPaylineData(i);
      if (!line) break;
      line->Enabled = true;
      SetButtonState(buttons, std::to_string(i + 1), true);
    }
    for (int i = betLines; i < config->PaylineCount(); ++i) {
      config->paylines[static_cast<std::size_t>(i)].Enabled = false;
      SetButtonState(buttons, std::to_string(i + 1), false);
    }
    return true;
  });
}

void PlayerBetLines::UpdateTotalBet() {
  // An empty ladder leaves the previous total and labels standing.
  if (Bets.empty()) return;
  betValue = BetValue();
  totalBet = betValue * betLines;
  if (platform::Label* l = betValueLabel.Get())
    l->SetText(FormatExtensions::FormatNumber(std::max(1.0, betValue), true));
  if (platform::Label* l = totalBetLabel.Get())
    l->SetText(FormatExtensions::FormatNumber(totalBet, !noComma, betText ? std::string_view("BET ") : prefixString));
  // Published last, so whatever reacts to lastTotalBet finds totalBet already up to date.
  lastTotalBet.SetValue(totalBet);
}

void PlayerBetLines::SetButtonState(platform::GameObject* buttons, std::string_view buttonName, bool state) {
  if (!buttons) return;
  const platform::Transform& t = buttons->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::GameObject* button = t.GetChild(i)->GetGameObject().FindDescendant(buttonName))
      button->SetActive(state);
}

// ---- buttons ----------------------------------------------------------------------------------

void PlayerBetLines::SetEnabled(platform::Button* button, bool enabled) {
  // Switching the colliders again every step would cost for nothing.
  if (button && button->IsEnabled() != enabled) button->SetIsEnabled(enabled);
}

void PlayerBetLines::FixedUpdate() {
  // Asked once and shared by the five buttons, since CanChange may walk the reelsets.
  const bool c = CanChange();
  SetEnabled(incBet.Get(), c && !incBetState);
  SetEnabled(decBet.Get(), c && !decBetState);
  SetEnabled(incLines.Get(), c && !incLinesState);
  SetEnabled(decLines.Get(), c && !decLinesState);
  // MaxBet stays usable while either the rung or the lines can still rise.
  SetEnabled(maxBet.Get(), c && !(incBetState && incLinesState));
}

void PlayerBetLines::ResetStatics() {
  // Until a new text arrives, UpdateFromServer returns at once and a panel keeps the ladder it
  // has.
  server_bets.reset();
  server_total_bet = 0;
}

}  // namespace HVEngine
