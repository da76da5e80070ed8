/*
 * Runs the box's cycle of waiting, claiming and waiting again through tasks and callbacks. SeTime
 * works out the seconds left and starts a single repeating countdown; OpenBox starts the claim on
 * the network component, and its callback leads to BoxOpened, which reads the result from the
 * player's kept bonus. An answered claim reloads the product list, which calls SeTime again with
 * the new ready time.
 */
#include "engine/dialogs/HVMysteryBox.h"

#include <cstdio>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkIAP.h"

namespace HVEngine::UI {

namespace {
void Show(platform::GameObject* go, bool on) {
  if (!HVComponentExtensions::isNull(go)) go->SetActive(on);
}
}  // namespace

std::string HVMysteryBox::FormatCountdown(std::chrono::seconds left) {
  const long long total = left.count() > 0 ? static_cast<long long>(left.count()) : 0;
  char text[32];
  // Minutes and seconds wrap at 60 but hours do not: 90061 s gives 25:01:01.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

void HVMysteryBox::Disable() {
  if (!HVComponentExtensions::isNull(timeLabel)) timeLabel->SetText("N/A");
}

void HVMysteryBox::ActivateBox() {
  Show(activeBox, true);
  Show(pendingBox, false);
}

void HVMysteryBox::SeTime() {
  const auto ready = HVSharedMethods::ServerTimeToDateTime(Network::HVNetworkIAP::purchaseBonuses().mystery_box_ready_time);
  timeLeft = std::chrono::duration_cast<std::chrono::seconds>(ready - HVSharedMethods::UTCNow());
  // CountDown never ends, so a second start would take off two seconds per second. Later calls
  // only replace timeLeft, which the running loop picks up at its next step.
  if (!updateTime) return;
  // A box not shown yet starts its countdown at the next call.
  if (StartTask(CountDown(), "UpdateTimeLeft").Valid()) updateTime = false;
}

void HVMysteryBox::UpdateTimeLeft() {
  if (!HVComponentExtensions::isNull(timeLabel)) timeLabel->SetText(FormatCountdown(timeLeft));
  // Lowered after being shown, and only from 1 s up, so the count stops at zero.
  if (timeLeft >= std::chrono::seconds(1)) timeLeft -= std::chrono::seconds(1);
}

platform::Task HVMysteryBox::CountDown() {
  while (true) {
    UpdateTimeLeft();
    co_await platform::Seconds(1);
  }
}

void HVMysteryBox::OpenBox() {
  if (opened) return;
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (!net) return;
  // Set before the request goes out, so clicks during the claim do nothing; only an unanswered
  // claim clears it again.
  opened = true;
  platform::Handle<HVMysteryBox> self(this);
  Network::HVNetworkPlayer::onMysteryBoxRetrieved = [self] {
    Network::HVNetworkPlayer::onMysteryBoxRetrieved = nullptr;
    if (HVMysteryBox* box = self.Get()) box->BoxOpened();
  };
  net->StartTask(net->RetrieveMysteryBox());
}

void HVMysteryBox::BoxOpened() {
  const auto& prize = Network::HVNetworkPlayer::mysteryBoxBonus;
  platform::Label* coins = HVComponentExtensions::isNull(coinsText) ? nullptr : coinsText->GetComponent<platform::Label>();
  // The claim clears the kept bonus first: an empty one means it got no answer.
  if (prize.bonus_type.empty()) {
    if (coins) coins->SetText("");
    opened = false;
    return;
  }
  // A prize other than coins blanks the label, yet the box still takes its open look.
  if (coins)
    coins->SetText(prize.bonus_type != "coins" ? std::string()
                   : showFullValue             ? FormatExtensions::FormatNumber(prize.coins, useCommas, valuePrefix)
                                   : FormatExtensions::FormatBigNumber(prize.coins, useCommas, valuePrefix));
  Show(boxOpened, true);
  Show(boxClosed, false);
  if (Network::HVNetwork* net = Network::HVNetwork::Instance()) {
    platform::Handle<HVMysteryBox> self(this);
    net->StartTask(net->RetrieveProductList([self] {
      if (HVMysteryBox* box = self.Get()) box->SeTime();
    }));
  }
  StartTask(CloseLater(), "CloseLater");
}

platform::Task HVMysteryBox::CloseLater() {
  co_await platform::Seconds(kOpenSeconds);
  Show(pendingBox, true);
  Show(activeBox, false);
}

}  // namespace HVEngine::UI
