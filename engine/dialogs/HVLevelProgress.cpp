/*
 * Shows a level-up and holds its bonus back from the visible balance until the dialog hands it
 * over. HandleMessage stores the message in progressMsg and starts ShowLevelProgress, which makes
 * the dialog after the gate. Awake pauses the network's balance updates and subtracts the bonus;
 * Start runs ShowContent, which fills the dialog and starts HandOver. HandOver, Release and
 * OnDestroy all call UpdateBalanceNow, and the updated flag lets just the first of them act.
 * progressMsg stays set until OnDestroy, so one level-up is handled at a time.
 */
#include "engine/dialogs/HVLevelProgress.h"

#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVGameUnlocked.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/network/HVNetworkGame.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/media/AudioSource.h"

namespace HVEngine::Dialogs {
namespace {

// The message is stored raw and parsed anew at each use: on arrival, when the hold is taken and
// when the content is shown. Callers that don't report a failure pass a null error.
bool Parse(const Network::MessageData& message, HVLevelProgress::ProgressMessage& out, std::string* error) {
  return platform::ParseJson(message.Message.value_or(std::string()), out, error);
}

/// Clears the pending message when the opening ends without a dialog: a
/// scene switch at the gate, or a dialog that could not be made, must not
/// hold back every later level-up of the run.
struct OpeningGuard {
  bool dialogMade = false;
  ~OpeningGuard() {
    // The instance check covers a dialog that came up while the flag was still false, for example
    // when the coroutine is dropped during the bundle wait; its message must stay.
    if (!dialogMade && !HVComponent::InstanceExists<HVLevelProgress>()) HVLevelProgress::progressMsg.reset();
  }
};

void SetChildActive(platform::GameObject& parent, int index, bool active) {
  platform::Transform& t = parent.GetTransform();
  // A template with too few children is left unchanged: index 0 needs at least one child.
  if (t.ChildCount() > index) t.GetChild(index)->GetGameObject().SetActive(active);
}

}  // namespace

// ---- the message ----------------------------------------------------------------------

std::string HVLevelProgress::ProgressMessage::Category() const {
  // The part before the first blank: "Gold 12" gives "Gold", while "12" has no category and gives
  // an empty string.
  const std::string level = Level.value_or(std::string());
  const std::size_t blank = level.find(' ');
  return blank == std::string::npos ? std::string() : level.substr(0, blank);
}

std::string HVLevelProgress::ProgressMessage::Number() const {
  // The counterpart of Category: "Gold 12" gives "12", and a level without a blank is returned
  // whole. Only the first blank splits, so "Very High 5" gives "High 5".
  const std::string level = Level.value_or(std::string());
  const std::size_t blank = level.find(' ');
  return blank == std::string::npos ? level : level.substr(blank + 1);
}

double HVLevelProgress::ProgressMessage::Bonus() const {
  double coins = 0;
  // Missing, unreadable, infinite, zero and negative amounts all become 0, so callers can subtract
  // or print the result without further tests. "2500" gives 2500, "-5" gives 0.
  if (!Coins || !platform::ParseDouble(*Coins, coins) || !std::isfinite(coins) || !(coins > 0)) return 0;
  return coins;
}

bool HVLevelProgress::HandleMessage(const Network::MessageData& message) {
  if (message.Subject != "New Level") return false;
  if (progressMsg) return true;  // waits, unacknowledged, until the dialog shown now is gone
  ProgressMessage data;
  std::string error;
  // Parsed here only to weed out unreadable messages; the result is dropped.
  if (!Parse(message, data, &error)) {
    // It can never be shown: acknowledged, so the server stops sending it.
    platform::LogWarning("Level-up message unreadable, skipped: " + platform::Quoted(error));
    HVPlayerMessage::MarkAsViewed(message);
    return true;
  }
  Network::HVNetworkCore* network = Network::HVNetworkCore::Current();
  // Claimed but neither stored nor acknowledged, so a later pass can try it again once there is a
  // network.
  if (!network) return true;
  // Must be set before the task starts: ShowLevelProgress gives up when it finds no pending
  // message.
  progressMsg = message;
  network->StartTask(ShowLevelProgress(), "ShowLevelProgress");
  return true;
}

platform::Task HVLevelProgress::ShowLevelProgress() {
  OpeningGuard guard;
  co_await HVPopupGate::Pass(HVPopupGate::Step::EndOfFrame);
  // The message can be cleared during the wait at the gate, for instance by ResetStatics.
  if (!progressMsg) co_return;
  if (GetInstance<HVLevelProgress>(true)) {
    guard.dialogMade = true;
    co_return;
  }
  // From a bundle the dialog stands frames later; a load that fails makes none.
  co_await platform::While([] { return !InstanceExists<HVLevelProgress>() && !pendingInstances.empty(); });
  if (InstanceExists<HVLevelProgress>()) {
    guard.dialogMade = true;
    co_return;
  }
  platform::LogWarning("Level-up dialog could not be made; its message waits for the next pass");
}

void HVLevelProgress::ResetStatics() {
  progressMsg.reset();
  maxBetChanged = false;
}

// ---- the dialog ----------------------------------------------------------------------------

void HVLevelProgress::Awake() {
  HVComponent::Awake();
  // Taken this early because ShowContent may first wait for a jackpot dialog, and the bonus has to
  // stay hidden through that wait too.
  TakeHold();
}

void HVLevelProgress::TakeHold() {
  // Without a pending message there is no bonus to hold back.
  updated = !progressMsg;
  if (!progressMsg) return;
  if (auto* network = Network::HVNetworkCore::Current()) {
    // Remembered so that the hold is later lifted on the very network it was placed on, even if
    // another one has become current.
    heldNetwork_ = network;
    network->updateBalance = false;
    if (auto* game = dynamic_cast<Network::HVNetworkGame*>(network)) game->canTick = false;
    holding_ = true;
  }
  ProgressMessage data;
  // With an unreadable message the network stays on hold but nothing is subtracted;
  // UpdateBalanceNow copes with either part alone.
  if (!Parse(*progressMsg, data, nullptr)) return;
  const double bonus = data.Bonus();
  const double shown = playerBalance.Value();
  // The bonus must be smaller than the balance, so what remains is above zero. A balance of 1000
  // with a bonus of 200 shows 800 and records 200 as taken; with a bonus of 1000 it is left alone.
  if (bonus > 0 && bonus < shown) {
    taken_ = bonus;
    playerBalance.SetValue(shown - bonus);
  }
}

void HVLevelProgress::Start() {
  // A label set in the template wins; the lookup by path only fills an empty handle.
  if (!levelNumber.Get())
    if (platform::GameObject* child = GetGameObject().FindChild("Container/Label-Level"))
      levelNumber = child->GetComponent<platform::Label>();
  if (!bonusCoins.Get())
    if (platform::GameObject* child = GetGameObject().FindChild("Container/Label-Amount"))
      bonusCoins = child->GetComponent<platform::Label>();
  StartTask(ShowContent(this), "ShowContent");
}

void HVLevelProgress::PlayEffect(const platform::AudioClipPtr& clip) {
  HVMusicSource* music = HVMusicSource::instance.Get();
  if (music && clip) music->PlaySound(clip, false, true, &GetGameObject(), 1);
}

platform::Task HVLevelProgress::ShowContent(platform::Handle<HVLevelProgress> self) {
  co_await platform::NextFrame();
  // A jackpot dialog goes first: the sound, the content and the acknowledgement all wait until it
  // is gone.
  co_await platform::While([] { return InstanceExists<HVJackpotWon>(); });
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && self->soundEffect)
    music->PlayOneShot(self->soundEffect, 1);
  if (progressMsg) {
    SetChildActive(self->GetGameObject(), 0, true);
    // Acknowledged only when the content appears, so a dialog torn down during the waits above
    // leaves its message unacknowledged.
    HVPlayerMessage::MarkAsViewed(*progressMsg);
    ProgressMessage data;
    if (Parse(*progressMsg, data, nullptr)) self->msgData = data;
    const ProgressMessage shown = self->msgData.value_or(ProgressMessage{});
    // Compares the text of the number, not its value.
    if (shown.Number() == kTopLevel) self->PlayEffect(self->applauseSound);
    self->unlockedGame.reset();
    // Only the first unlocked name is kept; OnDestroy opens the follow-up dialog for it.
    if (!shown.Unlock_Names.empty() && !shown.Unlock_Names.front().empty())
      self->unlockedGame = shown.Unlock_Names.front();
    if (auto* source = self->GetGameObject().GetComponent<platform::AudioSource>())
      self->PlayEffect(source->Clip());
    const std::string category = shown.Category();
    // With the level "Gold 12", the child named "Gold" is switched on in each holder that has one.
    for (const auto& holder : self->levelObjects)
      if (platform::GameObject* objects = holder.Get())
        if (platform::GameObject* child = objects->FindChild(category)) child->SetActive(true);
    if (platform::Label* label = self->levelNumber.Get()) label->SetText(shown.Number());
    if (platform::Label* label = self->bonusCoins.Get())
      label->SetText(FormatExtensions::FormatNumber(shown.Bonus()));
    self->StartTask(HandOver(self), "HandOver");
  }
  maxBetChanged = false;
}

platform::Task HVLevelProgress::HandOver(platform::Handle<HVLevelProgress> self) {
  co_await platform::Seconds(kHandOverSeconds);
  // The bonus returns before the fade is requested, so the balance rises while the dialog is still
  // up. The later calls from Release and OnDestroy then find nothing left to do.
  self->UpdateBalanceNow();
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(self.Get(),
                                                                                        kFadeAfterSeconds);
}

// Adds the bonus to the current balance instead of restoring a saved one, so changes made
// meanwhile survive: 1000 less a bonus of 200 shows 800, and if it has dropped to 750 by now, the
// result is 950.
void HVLevelProgress::UpdateBalanceNow() {
  if (updated) return;
  updated = true;
  instantBalance = false;
  // What the opening took out, no more: a bonus never subtracted is in the balance already.
  if (taken_ > 0) playerBalance.SetValue(playerBalance.Value() + taken_);
  taken_ = 0;
  if (!holding_) return;
  holding_ = false;
  // A network destroyed in the meantime has nothing to resume.
  if (Network::HVNetworkCore* network = heldNetwork_.Get()) {
    network->updateBalance = true;
    if (auto* game = dynamic_cast<Network::HVNetworkGame*>(network)) game->canTick = true;
  }
}

void HVLevelProgress::Release() {
  if (released_) return;
  // Also tells OnDestroy that the dialog was closed in the regular way.
  released_ = true;
  UpdateBalanceNow();
  HVComponent::Release();
}

void HVLevelProgress::OnDestroy() {
  // However it ends (a scene switch too), the balance is handed back and the hold lifted.
  UpdateBalanceNow();
  // Ends the block in HandleMessage, so the next level-up can be taken.
  progressMsg.reset();
  HVComponent::OnDestroy();
  // Closed by the player or its fade; one torn down with its scene opens nothing over the next.
  if (released_ && unlockedGame && !unlockedGame->empty()) {
    // Set before the dialog is made, so the name is in place when it opens.
    HVGameUnlocked::unlockedGame = *unlockedGame;
    GetInstance<HVGameUnlocked>(true);
  }
}

}  // namespace HVEngine::Dialogs
