// Bonus claims. The coins come with the answer's meta block; a claim hands
// back only its own record. An "ok" answer without the `bonus` or `res` block
// a claim reads counts as a failed claim.
#include <memory>

#include "engine/core/HVTrackEvent.h"
#include "engine/network/DeliveredRecord.h"
#include "engine/network/HVNetworkPlayer.h"
#include "platform/core/Log.h"

namespace HVEngine::Network {

namespace {
using detail::Delivered;
// Logs and nothing more; each claim decides for itself how the failure reaches its caller.
void MissingBlock(const std::string& url, const char* block) {
  platform::LogWarning(url + " answered without " + block);
}
}  // namespace

// Passes no callbacks and reads no record, so a caller learns that the request has ended, not
// whether the claim succeeded.
platform::Task HVNetworkPlayer::ClaimPlayerBonus() {
  co_await TalkToServer<httpGenericData>("a/claim_player_bonus.php", std::make_shared<platform::Form>(), "", nullptr,
                                         nullptr, nullptr, nullptr, 0);
}

// Works like ClaimPlayerBonus: the outcome is not reported to the caller.
platform::Task HVNetworkPlayer::ClaimDailyBonus() {
  co_await TalkToServer<httpGenericData>("a/claim_daily_bonus.php", std::make_shared<platform::Form>(), "", nullptr,
                                         nullptr, nullptr, nullptr, 0);
}

platform::Task HVNetworkPlayer::ClaimIncrementalBonus(std::function<void(std::int32_t)> onSuccess) {
  const std::string url = "a/claim_player_incremental_bonus.php";
  // The sink fills this local while TalkToServer runs, and it is tested after the wait. It still
  // tests false then if no answer was delivered.
  Delivered<DailyBonusResponse> answer;
  co_await TalkToServer<DailyBonusResponse>(url, std::make_shared<platform::Form>(), "", answer.Sink(), nullptr,
                                            nullptr, nullptr, 0);
  // A failed claim ends without a word to the caller: onSuccess is skipped and there is no failure
  // callback, here and in ClaimMiniGameBonus.
  if (!answer) co_return;
  if (!answer->bonus) {
    MissingBlock(url, "bonus");
    co_return;
  }
  // The outcome is passed on unchanged, a zero included.
  if (onSuccess) onSuccess(answer->bonus->outcome);
}

platform::Task HVNetworkPlayer::ClaimMiniGameBonus(std::string miniGameName,
                                                   std::function<void(std::int32_t)> onSuccess) {
  const std::string url = "a/claim_mini_bonus.php";
  auto form = std::make_shared<platform::Form>();
  // The server is told which mini-game is claimed by this field; the name is sent as given,
  // without a check.
  form->Add("game", miniGameName);
  Delivered<MiniGameResponse> answer;
  co_await TalkToServer<MiniGameResponse>(url, form, "", answer.Sink(), nullptr, nullptr, nullptr, 0);
  if (!answer) co_return;
  // Tested before outcome is read, since dereferencing an empty optional is undefined.
  if (!answer->res) {
    MissingBlock(url, "res");
    co_return;
  }
  if (onSuccess) onSuccess(answer->res->outcome);
}

platform::Task HVNetworkPlayer::ClaimGenericBonus(std::string campaign, std::string bundle,
                                                  std::function<void(GenericBonusResponseData)> onSuccess,
                                                  Callback onFail) {
  const std::string url = "a/claim_campaign_bonus.php";
  auto form = std::make_shared<platform::Form>();
  form->Add("campaign", campaign);
  form->Add("bundle_name", bundle);
  Delivered<GenericBonusResponse> answer;
  co_await TalkToServer<GenericBonusResponse>(url, form, "", answer.Sink(), nullptr, nullptr, nullptr, 0);
  // Dropping an answer without its block makes it look like no answer at all. The single test
  // below then covers both failures, and a claim that runs to its end calls either onSuccess or
  // onFail, not both.
  if (answer && !answer->res) {
    MissingBlock(url, "res");
    answer.Drop();
  }
  if (answer) {
    if (onSuccess) onSuccess(*answer->res);
  } else if (onFail) {
    // Also reached when the request itself failed, as the answer is then empty.
    onFail();
  }
}

platform::Task HVNetworkPlayer::RetrieveBonusPot() {
  const std::string url = GetBonusPotURL();
  Delivered<BonusPotResponse> answer;
  co_await TalkToServer<BonusPotResponse>(url, std::make_shared<platform::Form>(), "", answer.Sink(), nullptr, nullptr,
                                          nullptr, 0);
  if (answer) {
    // bonusPot is replaced only when the block arrived, so after a failed claim it still holds the
    // previous record. RetrieveMysteryBox differs: it clears its record before asking.
    if (answer->bonus) {
      External::HVTrackEvent::Track("BONUS_POT_CLAIM");
      bonusPot = *answer->bonus;
    } else {
      MissingBlock(url, "bonus");
    }
  }
  // A copy: the handler may set the static again.
  if (const Callback done = onBonusPotRetrieved) done();
}

platform::Task HVNetworkPlayer::RetrieveMysteryBox() {
  const std::string url = GetMysteryBoxURL();
  Delivered<MysteryBoxResponse> answer;
  // A claim without an answer leaves no bonus behind, not the last claim's.
  mysteryBoxBonus = {};
  // mysteryBoxBonus is empty during this wait, so code that reads it meanwhile sees the default
  // record.
  co_await TalkToServer<MysteryBoxResponse>(url, std::make_shared<platform::Form>(), "", answer.Sink(), nullptr,
                                            nullptr, nullptr, 0);
  if (answer) {
    if (answer->bonus) {
      // Tracked once the block is there, so failed claims are not counted as claims.
      External::HVTrackEvent::Track("MYSTERY_BOX_CLAIM");
      mysteryBoxBonus = *answer->bonus;
    } else {
      MissingBlock(url, "bonus");
    }
  }
  // Runs after the static is settled, so the handler finds either the new bonus or the empty
  // record. Calling a copy keeps the running function alive if the handler replaces
  // onMysteryBoxRetrieved.
  if (const Callback done = onMysteryBoxRetrieved) done();
}

}  // namespace HVEngine::Network
