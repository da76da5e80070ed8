/*
 * Shows the penny pot from the purchase bonuses held by the network layer and starts its claim.
 * SetAmount copies the current figures into the widgets, ClaimPennyPot sets a completion callback
 * and starts the retrieval, and BonusRetrieved hides the claim control. Each widget is checked
 * before use, so a template may omit some.
 */
#include "engine/dialogs/HVBonusPot.h"

#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkIAP.h"

namespace HVEngine::Dialogs {

float HVBonusPot::Fill(double coins, double threshold) {
  // Coins are tested first, so an empty pot shows an empty bar even when the threshold is 0.
  if (!std::isfinite(coins) || coins <= 0) return 0;
  // Keeps zero out of the division and caps the share: 250 of 1000 gives 0.25, while 1200 of 1000
  // and 5 of 0 both give 1.
  if (!std::isfinite(threshold) || threshold <= 0 || coins >= threshold) return 1;
  return static_cast<float>(coins / threshold);
}

std::string HVBonusPot::Format(double value) const {
  return showFullValue ? FormatExtensions::FormatNumber(value, useCommas, valuePrefix)
                       : FormatExtensions::FormatBigNumber(value, useCommas, valuePrefix);
}

void HVBonusPot::Disable() {
  if (!HVComponentExtensions::isNull(pennyPotLabel)) pennyPotLabel->SetText("N/A");
  if (!HVComponentExtensions::isNull(percentBar)) percentBar->SetValue(0);
}

void HVBonusPot::SetAmount() {
  // The figures are read only at this call, so it has to be called again after the bonus block
  // changes.
  const auto& bonus = Network::HVNetworkIAP::purchaseBonuses();
  const std::string coins = Format(bonus.penny_pot_coins);
  if (!HVComponentExtensions::isNull(pennyPotLabel)) pennyPotLabel->SetText(coins);
  if (!HVComponentExtensions::isNull(claimAmountLabel)) claimAmountLabel->SetText(coins);
  if (!HVComponentExtensions::isNull(percentBar))
    percentBar->SetValue(Fill(bonus.penny_pot_coins, bonus.penny_pot_threshold));
  if (!HVComponentExtensions::isNull(tutorialLabel)) tutorialLabel->SetText(Format(bonus.penny_pot_threshold));
}

void HVBonusPot::ShowBonusDialog() {
  if (!HVComponentExtensions::isNull(claimPennyPot)) claimPennyPot->SetActive(true);
}

void HVBonusPot::OpenTutorial() {
  if (!HVComponentExtensions::isNull(tutorial)) tutorial->SetActive(true);
}

void HVBonusPot::CloseTutorial() {
  if (!HVComponentExtensions::isNull(tutorial)) tutorial->SetActive(false);
}

void HVBonusPot::ClaimPennyPot() {
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  // Without a network component no claim starts and the claim control stays as it was.
  if (!net) return;
  // The callback is a single slot that outlives this shop: it reaches the
  // pot only while the pot is still there.
  platform::Handle<HVBonusPot> self(this);
  Network::HVNetworkPlayer::onBonusPotRetrieved = [self] {
    Network::HVNetworkPlayer::onBonusPotRetrieved = nullptr;
    if (HVBonusPot* pot = self.Get()) pot->BonusRetrieved();
  };
  // Started last, so the callback is already in place if the retrieval ends quickly.
  net->StartTask(net->RetrieveBonusPot());
}

void HVBonusPot::BonusRetrieved() {
  if (!HVComponentExtensions::isNull(claimPennyPot)) claimPennyPot->SetActive(false);
}

}  // namespace HVEngine::Dialogs
