#include "engine/gameplay/HVAward.h"

#include "engine/core/HVSharedMethods.h"

namespace HVEngine::Gameplay {
namespace {
std::string_view Trimmed(std::string_view s) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

void HVAward::BuildAwardsListSS(const AwardsDataSS* data) {
  awardsWon = 0;
  if (!data) {
    awards.reset();
    return;
  }
  AwardsData list;
  for (const auto& [key, info] : *data) {
    const std::string id = info.game_name.value_or(std::string());
    AwardInfo& a = list[Trimmed(id)];
    a = AwardInfo{id, id, info.won ? 1 : 0, info.coins, info.won_time};
  }
  for (const auto& [key, a] : list) awardsWon += a.Won;
  awards = std::move(list);
}

void HVAward::QueueAward(std::string_view id) {
  if (!awards) return;
  auto it = awards->find(id);
  if (it == awards->end() || it->second.Won == 1) return;
  it->second.Won = 1;
  it->second.Won_Time = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  ++awardsWon;
  awardQueue.emplace_back(id);
}

void HVAward::ResetStatics() {
  awards.reset();
  awardsWon = 0;
  awardsPending = false;
  verifyAwards = nullptr;
  awardQueue.clear();
}

}  // namespace HVEngine::Gameplay
