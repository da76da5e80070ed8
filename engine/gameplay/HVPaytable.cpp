/*
 * Fills the amounts of a paytable page from the reelset's payouts and the player's current bet.
 * UpdateLabels first gathers its sources and returns with the labels untouched if one it can't do
 * without is absent; then it walks the symbols and their counts. Start makes the first fill and
 * later enables repeat it. Missing keeps one bit per absent source, so repeated fills don't repeat
 * the warning.
 */
#include "engine/gameplay/HVPaytable.h"

#include <cctype>
#include <string>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace HVEngine::Gameplay {

namespace {
/// A ways configuration pays per way: its stake is a 200th of the line bet.
constexpr double kWaysDivisor = 200;
enum : std::uint32_t { kNoReelset = 1, kNoPayouts = 2, kNoSymbols = 4, kNoBets = 8, kNoLines = 16 };
}  // namespace

void HVPaytable::Describe(platform::TypeBuilder<HVPaytable>& t) {
  t.Field("targetReelset", &HVPaytable::targetReelset).Field("useUpperCase", &HVPaytable::useUpperCase);
}

void HVPaytable::Start() {
  started = true;
  UpdateLabels();
}

void HVPaytable::OnEnable() {
  HVComponent::OnEnable();
  SetBlockModal(true);
  // Until Start has run, the fill is left to it; a later enable must refill, since the bet may
  // have changed while the page was hidden.
  if (started) UpdateLabels();
}

void HVPaytable::OnDisable() { SetBlockModal(false); }

void HVPaytable::Missing(std::uint32_t bit, const char* what) {
  if (missingLogged & bit) return;
  missingLogged |= bit;
  platform::LogWarning("Paytable '" + GetGameObject().Name() + "': no " + what + "; its amounts stay as they are");
}

void HVPaytable::UpdateLabels() {
  Reelsets::Reelset* reelset = targetReelset.Get();
  if (!reelset && HVSharedData::GetAllReelsets) {
    const std::vector<Reelsets::Reelset*> all = HVSharedData::GetAllReelsets();
    if (!all.empty()) reelset = all.front();
  }
  if (!reelset) return Missing(kNoReelset, "reelset");
  const platform::GameObject& rs = reelset->GetGameObject();
  const auto* payouts = rs.GetComponent<Reelsets::PayoutManager>();
  if (!payouts) return Missing(kNoPayouts, "payouts");
  const auto* symbols = rs.GetComponent<Reelsets::SymbolManager>();
  if (!symbols) return Missing(kNoSymbols, "symbol table");
  const auto* panel = GetInstance<PlayerBetLines>(false);
  if (!panel) return Missing(kNoBets, "bet panel");
  const auto* lines = rs.GetComponent<Reelsets::PaylineManager>();
  const Reelsets::PaylineConfig* config = lines ? lines->CurrentConfig() : nullptr;
  // This one doesn't return: without a configuration `ways` stays false and the line bet is used
  // undivided.
  if (!config) Missing(kNoLines, "payline configuration (line bets taken whole)");
  const bool ways = config && config->Dynamic();

  for (int id = 0; id < symbols->SymbolCount(); ++id) {
    const Reelsets::SymbolData* symbol = symbols->GetSymbolData(id);
    if (!symbol) continue;
    platform::GameObject* amounts = GetGameObject().FindChild(symbol->name() + "/amounts");
    if (!amounts) continue;
    // On a ways configuration a line bet of 1000 gives a stake of 1000 / 200 = 5, so a payout of
    // 50 shows 250. A scatter keeps the whole total bet.
    double stake = symbol->scatter ? panel->TotalBet() : panel->BetValue();
    if (!symbol->scatter && ways) stake /= kWaysDivisor;
    for (int count = 1; count <= payouts->MaxInstances(); ++count) {
      platform::GameObject* entry = amounts->FindChild(std::to_string(count));
      if (!entry) continue;
      const double amount = payouts->GetPayout(payouts->activePayout, id, count) * stake;
      // The negated test also hides an amount that is not a number, which `amount <= 0` would let
      // through.
      if (!(amount > 0)) {
        entry->SetActive(false);
        continue;
      }
      // An entry hidden by an earlier fill has to come back once it pays.
      entry->SetActive(true);
      platform::GameObject* value = entry->FindChild("Value");
      auto* label = value ? value->GetComponent<platform::Label>() : nullptr;
      if (!label) continue;
      std::string text = FormatExtensions::FormatBigNumber(amount, true);
      if (useUpperCase)
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      label->SetText(std::move(text));
    }
  }
}

}  // namespace HVEngine::Gameplay
