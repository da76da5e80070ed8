// The rating prompt's rules as the player's answers change them: which wins
// may prompt, and the draw that decides it.
#include <string>
#include <vector>

#include "engine/network/HVNetworkGame.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

using Network::HVNetworkGame;

class RatingPromptRules : public OfflineGame {
 protected:
  /// How often, out of `draws`, a win of `win` on a total bet of `bet` prompts.
  int Prompts(double win, double bet, int draws = 300) {
    int n = 0;
    for (int i = 0; i < draws; ++i) n += game->CanTriggerUniRate(win, bet) ? 1 : 0;
    return n;
  }
};

TEST_F(RatingPromptRules, TheAnswersMoveTheLimitAndTheOddsAsTheRulesSay) {
  struct Case {
    const char* name;
    std::vector<void (*)()> answers;  ///< in order, from a new install
    double bet, win;
    int least, most;  ///< prompts of 300 qualifying draws
  };
  const Case cases[] = {
      {"a new install, 8 x the bet", {}, 50, 400, 300, 300},
      {"a new install, just below", {}, 50, 399.99, 0, 0},
      {"no total bet never prompts", {}, 0, 400, 0, 0},
      {"declined twice: 10 x the bet needed", {&HVNetworkGame::OnUserDeclinedToRate, &HVNetworkGame::OnUserDeclinedToRate},
       50, 499.99, 0, 0},
      // A 1 in 30 draw: about 10 of 300.
      {"declined twice: 10 x the bet and the 1 in 30 draw",
       {&HVNetworkGame::OnUserDeclinedToRate, &HVNetworkGame::OnUserDeclinedToRate},
       50,
       500,
       2,
       25},
      {"remind later: the limit stays 8, a 1 in 10 draw", {&HVNetworkGame::OnUserWantReminder}, 50, 400, 12, 55},
      {"rated: never again", {&HVNetworkGame::OnUserAttemptToRate}, 50, 1e9, 0, 0},
      {"a new version puts the defaults back",
       {&HVNetworkGame::OnUserAttemptToRate, &HVNetworkGame::OnDetectAppUpdated},
       50,
       400,
       300,
       300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HVPlayerPrefs::DeleteKey("UniRatePromptLimit");
    HVPlayerPrefs::DeleteKey("UniRatePromptOdds");
    for (auto answer : c.answers) answer();
    const int n = Prompts(c.win, c.bet);
    EXPECT_GE(n, c.least);
    EXPECT_LE(n, c.most);
  }
}

}  // namespace
}  // namespace fixturegame
