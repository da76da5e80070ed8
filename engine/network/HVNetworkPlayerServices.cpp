// The player panel's calls: person lists, invitable friends, gifts, inbox,
// profile, level benefits and the newsletter opt-in.
#include <memory>

#include "engine/network/DeliveredRecord.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::Network {

namespace {
using detail::Delivered;
/// Holds the record a call delivered; empty when it delivered none.
using Form = HVNetworkCore::Form;

/// A form of one field, built before the call (GCC 12 mishandles braced lists in a co_await operand).
Form OneField(const char* name, const std::string& value) {
  auto form = std::make_shared<platform::Form>();
  form->Add(name, value);
  return form;
}

// Replaces the list with one row per entry, in the map's order. A row carries two ids: FBbId is
// the social-network id and PlayerId the game's own. Without withStats the coins, wins and level
// stay empty texts.
void FillFromFacebook(std::vector<PersonInfo>& list, const FacebookFriendMap& source, bool withStats) {
  list.clear();
  for (const auto& [key, f] : source) {
    PersonInfo& row = list.emplace_back();
    row.SetName(f.FB_Name);
    row.SetFBbId(f.ID);
    row.SetPlayerId(f.Player_ID);
    if (withStats) {
      row.SetCoins(f.Coins);
      row.SetTotal_Wins(f.Total_Wins);
      row.SetLevel(f.Level_Value);
    }
  }
}
}  // namespace

// The task writes through personList after the co_await, so the list must live until the task
// ends; the same holds for the other person lists below. Without an answer the old rows stay and
// onSuccess does not run.
platform::Task HVNetworkPlayer::GetFriendList(std::vector<PersonInfo>* personList, Callback onSuccess) {
  Delivered<FriendResponse> answer;
  co_await TalkToServer<FriendResponse>("a/my_friends.php", nullptr, "", answer.Sink(), nullptr, nullptr, nullptr, 0);
  if (!answer) co_return;
  const FriendResponse& r = *answer;
  if (personList) {
    personList->clear();
    // friends acts only as a gate, and the rows come from facebook_friends_in_game. If either is
    // absent the list stays empty, yet onSuccess still runs.
    if (r.friends && r.facebook_friends_in_game) FillFromFacebook(*personList, *r.facebook_friends_in_game, true);
  }
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkPlayer::GetTopPlayersList(std::vector<PersonInfo>* personList, Callback onSuccess) {
  Delivered<TopPlayersResponse> answer;
  co_await TalkToServer<TopPlayersResponse>("a/get_totalwins_leaderboard.php", nullptr, "", answer.Sink(), nullptr,
                                            nullptr, nullptr, 0);
  if (!answer) co_return;
  if (personList) {
    personList->clear();
    // An answer without a leaderboard counts as an empty one: the list is already cleared and
    // onSuccess follows.
    if (const auto& board = answer->leaderboard) {
      for (const auto& [key, p] : *board) {
        PersonInfo& row = personList->emplace_back();
        row.SetCoins(p.Coins);
        row.SetTotal_Wins(p.Total_Wins);
        row.SetFBbId(p.FB_ID);
        row.SetName(p.Name);
        row.SetPlayerId(p.Player_ID);
        row.SetLevel(p.Level_Value);
      }
    }
  }
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkPlayer::GetGiftList(std::vector<PersonInfo>* personList, Callback onSuccess) {
  Delivered<GiftListResponse> answer;
  co_await TalkToServer<GiftListResponse>("a/get_player_gift_recipients.php", nullptr, "", answer.Sink(), nullptr,
                                          nullptr, nullptr, 0);
  if (!answer) co_return;
  // A missing res becomes an empty map, which clears the list. The temporary map lives until the
  // call returns, long enough for the reference parameter. Stats are left out, so these rows have
  // no coins, wins or level.
  if (personList) FillFromFacebook(*personList, answer->res.value_or(FacebookFriendMap{}), false);
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkPlayer::GetInvitableFriendList(Callback onSuccess) {
  Delivered<InvitableFriendResponse> answer;
  co_await TalkToServer<InvitableFriendResponse>("a/fb_invitable_friends.php", nullptr, "", answer.Sink(), nullptr,
                                                 nullptr, nullptr, 0);
  if (!answer) co_return;
  // Done only once an answer is there, so a failed call keeps the earlier friends. After an answer
  // without rows the member holds an empty map, which differs from holding none.
  FriendsNotInGame.emplace();
  if (const auto& friends = answer->invitable_friends) {
    for (const auto& [key, f] : *friends) {
      // Three fields are carried over; the player id, coins, wins and level keep their defaults.
      // The entry is filed under the friend's own id, not under the key used in the answer.
      FacebookFriendInfo info;
      info.ID = f.id;
      info.FB_Name = f.name;
      info.URL = f.url;
      // A repeated id keeps its first place and takes the later row.
      (*FriendsNotInGame)[f.id] = std::move(info);
    }
  }
  if (onSuccess) onSuccess();
}

// No sink is passed, so no record of the answer is kept here, and onSuccess runs once the call has
// returned. giftMessage is sent unchanged as the player_ids field.
platform::Task HVNetworkPlayer::SendGiftCoins(std::string giftMessage, Callback onSuccess) {
  co_await TalkToServer<httpGenericData>("a/send_player_gifts.php", OneField("player_ids", giftMessage), "", nullptr,
                                         nullptr, nullptr, nullptr, 0);
  if (onSuccess) onSuccess();
}

namespace {
// An answer without messages is passed on as an empty map, so the stored inbox is emptied rather
// than left stale.
void StoreInbox(const InboxResponse& r) {
  if (playerNetwork.ReplaceInbox) playerNetwork.ReplaceInbox(r.player_inbox_messages.value_or(InboxMap{}));
}
}  // namespace

// Without a record the stored inbox stays as it was. onSuccess runs in both cases, so it signals
// the end of the call, not a new inbox.
platform::Task HVNetworkPlayer::GetInboxContent(Callback onSuccess) {
  Delivered<InboxResponse> answer;
  co_await TalkToServer<InboxResponse>("a/get_player_inbox_messages.php", std::make_shared<platform::Form>(), "",
                                       answer.Sink(), nullptr, nullptr, nullptr, 0);
  if (answer) StoreInbox(*answer);
  if (onSuccess) onSuccess();
}

// Uses the same address as the plain read; the extra field names the messages to remove. The
// answer again holds an inbox, which replaces the stored one, so no second fetch follows.
platform::Task HVNetworkPlayer::DeleteInboxContent(std::string deleteMessage, Callback onSuccess) {
  Delivered<InboxResponse> answer;
  co_await TalkToServer<InboxResponse>("a/get_player_inbox_messages.php",
                                       OneField("player_inbox_messages_read", deleteMessage), "", answer.Sink(),
                                       nullptr, nullptr, nullptr, 0);
  if (answer) StoreInbox(*answer);
  if (onSuccess) onSuccess();
}

// The shared pointer keeps the target alive while the task is suspended, so the caller may let go
// of its own copy. Without an answer the target is untouched and onSuccess does not run.
platform::Task HVNetworkPlayer::GetPlayerInfo(std::string playerID, std::shared_ptr<PlayerInfoResponse> response,
                                              Callback onSuccess) {
  Delivered<PlayerInfoResponse> answer;
  co_await TalkToServer<PlayerInfoResponse>("a/get_player_info.php", OneField("player_id", playerID), "", answer.Sink(),
                                            nullptr, nullptr, nullptr, 0);
  if (!answer) co_return;
  if (response) response->player_info = std::move(answer->player_info);
  if (onSuccess) onSuccess();
}

// Hands the profile straight to the callback, which is not run without an answer. player_info is
// not optional, so an answer lacking that block arrives as a record of default values.
platform::Task HVNetworkPlayer::GetPlayerInfo(std::string playerID, std::function<void(PlayerInfoData)> onSuccess) {
  Delivered<PlayerInfoResponse> answer;
  co_await TalkToServer<PlayerInfoResponse>("a/get_player_info.php", OneField("player_id", playerID), "", answer.Sink(),
                                            nullptr, nullptr, nullptr, 0);
  if (answer && onSuccess) onSuccess(std::move(answer->player_info));
}

platform::Task HVNetworkPlayer::GetLevelInfo(std::shared_ptr<LevelMap> dictionary, Callback onSuccess) {
  Delivered<LevelResponse> answer;
  co_await TalkToServer<LevelResponse>("a/get_level_benefits.php", std::make_shared<platform::Form>(), "",
                                       answer.Sink(), nullptr, nullptr, nullptr, 0);
  // The whole map is replaced, so levels missing from the new answer disappear. An answer without
  // level_benefits empties it, while no answer leaves it alone; onSuccess runs either way.
  if (answer && dictionary) *dictionary = answer->level_benefits.value_or(LevelMap{});
  if (onSuccess) onSuccess();
}

// With neither a sink nor a callback, the caller can learn only that the call has ended.
platform::Task HVNetworkPlayer::NewsletterOptIn() {
  co_await TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr, nullptr,
                                         nullptr, nullptr, 0);
}

}  // namespace HVEngine::Network
