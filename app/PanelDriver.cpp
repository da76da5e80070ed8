/*
 * Walks the player panel page by page as a state machine: open it from the lobby, claim a gift
 * from the inbox, send gifts, read the profile and both rankings, then close it. Each Step handles
 * one state; it either returns to look again next time, enters the next state, or ends the visit
 * through Stop. Actions go in as taps or calls on the dialog components, and their effect is read
 * back from the dialogs' shared data and, when a control function was given, from the server. The
 * order matters, since each state brings up the page that the next one waits for.
 */
#include "app/PanelDriver.h"

#include <cmath>
#include <cstdio>

#include "app/Money.h"
#include "app/PlayDrivers.h"
#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPlayerCard.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVPlayerGifts.h"
#include "engine/dialogs/HVPlayerInfo.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"

namespace slotclient {
namespace {

using HVEngine::HVComponent;
using namespace HVEngine::Dialogs::PlayerPanel;

HVPlayerPanel* Panel() { return HVComponent::GetInstance<HVPlayerPanel>(false, true); }

// The kind of row is told by what it carries, tested in this order: a person makes it a gift, a
// game name a new game, and anything else is a notice.
std::string RowText(HVInboxItem& row) {
  platform::GameObject& go = row.GetGameObject();
  if (auto* person = go.GetComponent<HVPerson>())
    return "gift of " + Coins(std::atof(person->Info().Coins().c_str())) + " coins from " + person->Info().Name();
  if (!row.GameName.empty()) return "new game " + row.GameName;
  return "notice \"" + row.Notification + "\"";
}

}  // namespace

PanelDriver::PanelDriver(const LobbyVisit& lobby, Control control) : lobby_(lobby), control_(std::move(control)) {}

// True also before the lobby visit is over, when the panel has not been touched. Once the lobby is
// visited it turns false, until the state is Done.
bool PanelDriver::Left() const { return state_ == State::Done || (state_ == State::Tap && !lobby_.Visited()); }

bool PanelDriver::Finishing() {
  // Part of the lobby visit: it plays to its end (each of its waits is bounded by game time).
  if (state_ == State::Done || Failed()) return false;
  // With the lobby visited, Tap counts as unfinished too, because the next Step will open the
  // panel.
  return state_ != State::Tap || lobby_.Visited();
}

// Still in Tap means the visit never began, which is no failure here; Done was reached either
// normally or through Stop, which has recorded its own reason.
void PanelDriver::Report() {
  if (state_ != State::Tap && state_ != State::Done) Fail("panel: the visit did not finish in the run");
}

double PanelDriver::InState() const { return platform::Time::GameTime() - enteredAt_; }

// Restarts the clock InState reads, so each state's time limit counts from its own entry.
void PanelDriver::Enter(State s) {
  state_ = s;
  enteredAt_ = platform::Time::GameTime();
}

// Ends the visit at the first failure: the panel is released if there is one, and Done makes later
// Steps do nothing. Step's cases return right after it, so nothing more runs on a failed page.
void PanelDriver::Stop(std::string why) {
  Fail("panel: " + why);
  if (HVPlayerPanel* panel = Panel()) panel->Release();
  Enter(State::Done);
}

// Pages count from 0; Step asks for 1 for the gifts, 2 for the profile and 3 for the rankings. A
// missing panel or tab is passed over silently, and the state waiting for the page then reports it
// by its time limit.
void PanelDriver::ShowPage(int page) {
  // A tap on the page's tab.
  if (HVPlayerPanel* panel = Panel(); panel && page < static_cast<int>(panel->topButtons.size()))
    if (auto* tab = panel->topButtons[static_cast<std::size_t>(page)].Get())
      tab->GetGameObject().SendMessage("OnClick");
}

// None without a control function or without a ledger in the answer; Claiming then settles without
// comparing balances.
std::optional<double> PanelDriver::ServerBalance() const {
  if (!control_) return std::nullopt;
  const auto view = control_("ledger?player_id=" + HVEngine::HVSharedData::currentPlayerID.Value().value_or(""));
  if (!view || !view->contains("ledger")) return std::nullopt;
  return (*view)["ledger"]["balance"].get<double>();
}

void PanelDriver::Step() {
  switch (state_) {
    case State::Tap: {
      // This wait has no limit of its own, as the lobby visit decides when it ends.
      if (!lobby_.Visited()) return;
      auto* button = HVComponent::GetInstance<HVEngine::Actions::ShowPlayerPanel>(false, true);
      if (!button) return Stop("the lobby has no panel button");
      // Taken before the tap, so the reported opening time includes the tap's own work.
      tappedAt_ = platform::Time::GameTime();
      button->GetGameObject().SendMessage("OnClick");
      return Enter(State::Opening);
    }
    case State::Opening: {
      HVPlayerPanel* panel = Panel();
      if (!panel || !panel->GetGameObject().ActiveInHierarchy()) {
        if (InState() > kOpenSeconds) return Stop("did not open within " + std::to_string(kOpenSeconds) + " s");
        // After one second's grace, a cleared flag with no panel showing ends the wait early
        // instead of running to kOpenSeconds.
        if (InState() > 1 && !HVEngine::Actions::ShowPlayerPanel::clicked)
          return Stop("the opening ended without a panel");
        return;
      }
      char line[300];
      std::snprintf(line, sizeof line, "panel: open after %.1f s (inbox %d, recipients %zu, top %d, friends %d, avatars %zu)",
                    platform::Time::GameTime() - tappedAt_, HVInbox::count.Value(), HVPlayerGifts::personList.size(),
                    HVTopPlayersList::Count, HVFriendsList::Count, HVEngine::HVAvatarCache::Cache().size());
      Say(line);
      // The heads-up card beside the panel button shows the same player.
      if (auto* card = HVComponent::GetInstance<HVPlayerCard>(false, true)) {
        // A missing child or label gives an empty text, so the card's line is still written.
        const auto text = [card](const char* child) {
          platform::GameObject* o = card->GetGameObject().FindChild(child);
          auto* l = o ? o->GetComponent<platform::Label>() : nullptr;
          return l ? l->Text() : std::string();
        };
        // Rounded rather than cut: a target of 0.876 reads 88%.
        Say("card: " + text("Player Name") + ", level " + text("LevelNumber") + ", bar heading for " +
              std::to_string(static_cast<int>(std::lround(card->targetValue * 100))) + "%");
      }
      return Enter(State::Inbox);
    }
    case State::Inbox: {
      auto* inbox = HVComponent::GetInstance<HVInbox>(false, true);
      // Its rows are made when the page first runs, a frame after the panel.
      if (!inbox || !inbox->GetGameObject().ActiveInHierarchy() || InState() < 0.1) {
        if (InState() > kStepSeconds) return Stop("the inbox page did not show");
        return;
      }
      for (const auto& h : inbox->allMessages)
        if (HVInboxItem* row = h.Get()) Say("inbox: " + RowText(*row));
      // Compared before a gift is claimed, while the badge and the list should still describe the
      // same messages.
      if (HVInbox::count.Value() != static_cast<int>(HVInbox::messages.size()))
        return Stop("the badge says " + std::to_string(HVInbox::count.Value()) + " but the inbox holds " +
                    std::to_string(HVInbox::messages.size()));
      // Without a gift there is nothing to settle, so Claiming is skipped.
      if (inbox->coinsMessages.Size() == 0) {
        Say("inbox: no gift to collect");
        ShowPage(1);
        return Enter(State::Gifts);
      }
      // Only the first gift is claimed. The sender's name is kept now for the report that Claiming
      // makes in a later Step.
      HVInboxItem* row = inbox->coinsMessages.Items()[0].Get();
      if (auto* person = row->GetGameObject().GetComponent<HVPerson>()) giftFrom_ = person->Info().Name();
      row->Collect();
      row->Collect();  // a second tap must not claim again
      return Enter(State::Claiming);
    }
    case State::Claiming: {
      // The ledger is read anew on each Step spent in this state, as the server and the client may
      // book the claim at different moments.
      const std::optional<double> server = ServerBalance();
      const double shown = HVEngine::HVSharedData::playerBalance.Value();
      const bool settled = HVEngine::Network::HVNetworkCore::Current() &&
                           !HVEngine::Network::HVNetworkCore::pendingRequest;
      // Settled takes a full second in the state, a network with no request pending and, if the
      // server answered, balances within half a coin. With 50,000 shown and 51,000 on the server
      // it keeps waiting; at kStepSeconds the mismatch becomes the failure.
      if (InState() < 1 || !settled || (server && std::fabs(*server - shown) > 0.5)) {
        if (InState() > kStepSeconds)
          return Stop("after the claim the balance is " + Coins(shown) +
                      (server ? ", the server's " + Coins(*server) : std::string()));
        return;
      }
      Say("inbox: collected 1,000 coins from " + giftFrom_ + ": balance " + Coins(shown) + " (server " +
            (server ? Coins(*server) : std::string("?")) + ")");
      ShowPage(1);
      return Enter(State::Gifts);
    }
    case State::Gifts: {
      auto* gifts = HVComponent::GetInstance<HVPlayerGifts>(false, true);
      // Waits for the page's own start, since its item list is used right below.
      if (!gifts || !gifts->started) {
        if (InState() > kStepSeconds) return Stop("the gift page did not show");
        return;
      }
      if (gifts->itemList.empty()) {
        Say("gifts: nobody to send to");
        ShowPage(2);
        return Enter(State::Profile);
      }
      // Two recipients at most. Names and ids are added in pairs, so one index serves both lists
      // when Sending checks them.
      for (std::size_t i = 0; i < gifts->itemList.size() && i < 2; ++i) {
        HVGiftListItem* card = gifts->itemList[i].Get();
        card->Click();
        sentTo_.push_back(card->Info().Name());
        sentIds_.push_back(card->PlayerId());
      }
      gifts->SendCoins();
      return Enter(State::Sending);
    }
    case State::Sending: {
      auto* gifts = HVComponent::GetInstance<HVPlayerGifts>(false, true);
      // An empty selection is taken as the sign that the gifts went out; while anyone is still
      // selected the state waits.
      if (!gifts || gifts->Selected() != 0) {
        if (InState() > kStepSeconds) return Stop("the gifts were not sent");
        return;
      }
      std::string names;
      for (const std::string& n : sentTo_) names += (names.empty() ? "" : ", ") + n;
      Say("gifts: sent to " + names);
      // With a control function the server has to confirm it: each recipient's inbox must hold a
      // gift message whose sender is this player. An unanswered call leaves found false and fails
      // the visit just as a missing gift does.
      if (control_) {
        const std::string me = HVEngine::HVSharedData::currentPlayerID.Value().value_or("");
        for (std::size_t i = 0; i < sentIds_.size(); ++i) {
          const auto view = control_("inbox?player_id=" + sentIds_[i]);
          bool found = false;
          if (view && view->contains("inbox"))
            for (const auto& m : (*view)["inbox"])
              found = found || (m.value("Subject", "") == "Player Coins Gift" &&
                                std::to_string(m.value("From_Player_ID", 0)) == me);
          if (!found) return Stop(sentTo_[i] + "'s inbox on the server holds no gift from the player");
        }
      }
      ShowPage(2);
      return Enter(State::Profile);
    }
    case State::Profile: {
      auto* profile = HVComponent::GetInstance<HVPlayerInfo>(false, true);
      // The data flag is tested along with the page, because the result is dereferenced below.
      if (!profile || !profile->GetGameObject().ActiveInHierarchy() || !HVPlayerInfo::DataIsLoaded) {
        if (InState() > kStepSeconds) return Stop("the profile page did not show");
        return;
      }
      const auto& pi = HVPlayerInfo::result->player_info;
      Say("profile: " + pi.Level_Label + ", " + Coins(static_cast<double>(pi.User_Points)) + " of " +
            Coins(static_cast<double>(pi.Points_To_Advance)) + " points; friends " +
            (profile->friendsNoLabel.Get() ? profile->friendsNoLabel->Text() : std::string("?")));
      ShowPage(3);
      return Enter(State::Rankings);
    }
    case State::Rankings: {
      auto* top = HVComponent::GetInstance<HVTopPlayersList>(false, true);
      if (!top || !top->GetGameObject().ActiveInHierarchy()) {
        if (InState() > kStepSeconds) return Stop("the top players did not show");
        return;
      }
      std::string line = "top:";
      // Lists the first five at most; a shorter list is written as it is, and an empty one leaves
      // just the heading.
      for (std::size_t i = 0; i < HVTopPlayersList::personList.size() && i < 5; ++i) {
        const auto& p = HVTopPlayersList::personList[i];
        line += " " + std::to_string(i + 1) + ". " + p.Name() + " " + Coins(std::atof(p.Total_Wins().c_str())) + ";";
      }
      Say(line);
      // The friends list is reached by this switch within the rankings, not by a tab.
      if (HVPlayerPanel* panel = Panel()) panel->SwitchRanksDialogs();
      return Enter(State::Friends);
    }
    case State::Friends: {
      // The friends list ranks the player in when it first shows.
      auto* friends = HVComponent::GetInstance<HVFriendsList>(false, true);
      const bool shown = friends && friends->GetGameObject().ActiveInHierarchy() && HVFriendsList::containsPlayer;
      // With no friends there is no ranking to wait for, so the state goes on at once.
      if (!shown && HVFriendsList::Count > 0) {
        if (InState() > kStepSeconds) return Stop("the player is not ranked among the friends");
        return;
      }
      const std::string me = HVEngine::HVSharedData::currentPlayerID.Value().value_or("");
      // Places count from 1, so a match at index 2 is place 3; 0 means the player was not found in
      // the list.
      int place = 0;
      for (std::size_t i = 0; i < HVFriendsList::personList.size(); ++i)
        if (HVFriendsList::personList[i].PlayerId() == me) place = static_cast<int>(i) + 1;
      Say("friends: " + std::to_string(HVFriendsList::Count) + " friends, you are place " + std::to_string(place));
      // Closing waits for the effect of this release, so the panel is not assumed gone at once.
      if (HVPlayerPanel* panel = Panel()) panel->Release();
      return Enter(State::Closing);
    }
    case State::Closing:
      // Waits while a panel is still found and time is left. Past the limit a remaining panel is a
      // failure, and Stop releases it once more.
      if (Panel() && InState() < kStepSeconds) return;
      if (Panel()) return Stop("did not close");
      Say("panel: closed");
      return Enter(State::Done);
    case State::Done:
      return;
  }
}

}  // namespace slotclient
