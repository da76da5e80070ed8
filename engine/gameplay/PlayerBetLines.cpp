#include "engine/gameplay/PlayerBetLines.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine {

void PlayerBetLines::UpdateFromServer() {
  if (!server_bets) return;
  std::vector<double> ladder;
  std::string_view rest = *server_bets;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    std::int64_t bet = 0;
    if (platform::ParseInt64(piece, bet) && bet >= std::numeric_limits<std::int32_t>::min() &&
        bet <= std::numeric_limits<std::int32_t>::max())
      ladder.push_back(static_cast<double>(bet));
    else
      platform::LogError("Invalid line bet " + platform::Quoted(piece));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (ladder.empty()) return;
  Bets = std::move(ladder);
  // The first ladder of a scene sets the mark; only a higher top raises it.
  if (maxBetValue <= 0 || Bets.back() > maxBetValue) maxBetValue = Bets.back();
}

double PlayerBetLines::BetValue() const {
  if (Bets.empty()) return 0;
  const int i =
      activeBet < 0 ? 0 : (activeBet >= static_cast<int>(Bets.size()) ? static_cast<int>(Bets.size()) - 1 : activeBet);
  return Bets[static_cast<std::size_t>(i)];
}

double PlayerBetLines::MinBet() const { return Bets.empty() ? 0 : Bets.front() * betLines; }

void PlayerBetLines::ResetStatics() {
  server_bets.reset();
  server_total_bet = 0;
}

}  // namespace HVEngine
