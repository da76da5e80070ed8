// The server's paytable loaded into the configuration "Online".
#include "engine/reelsets/PayoutManager.h"

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class PayoutManagerTest : public ReelsetTestBase {
 protected:
  PayoutManager* Payouts(int count) {
    Build();
    auto* p = machine->GetComponent<PayoutManager>();
    p->_count = count;
    return p;
  }
  static const std::vector<double>& Pays(PayoutManager* p, int symbol) {
    return p->payouts.at(static_cast<std::size_t>(p->activePayout)).symbols.at(static_cast<std::size_t>(symbol)).pays;
  }
};

TEST_F(PayoutManagerTest, ServerTextFillsThePaysOfOnline) {
  const struct {
    const char* text;
    int count;
    std::vector<double> pays;
  } cases[] = {
      {"0,0,5,20,100", 5, {0, 0, 5, 20, 100}},
      {"0,0,5,20,100", 6, {0, 0, 5, 20, 100, 100}},  // the last listed pay repeats
      {"0,0,5", 5, {0, 0, 5, 5, 5}},
      {"0,0,5,20,100,400", 5, {0, 0, 5, 20, 100}},  // extra parts are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PayoutManager::server_payouts.reset();
    Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    PayoutManager* p = Payouts(c.count);
    PayoutManager::server_payouts = Network::PaytableContent{};
    (*PayoutManager::server_payouts)["B"] = c.text;
    (*PayoutManager::server_payouts)["nosuch"] = "9,9,9";
    p->UpdateFromServer();
    ASSERT_EQ(p->payouts.size(), 1u);
    EXPECT_EQ(p->payouts[0].name, "Online");
    EXPECT_EQ(Pays(p, symbols->GetSymbolID("B")), c.pays);
    EXPECT_EQ(Pays(p, symbols->GetSymbolID("A")), std::vector<double>(static_cast<std::size_t>(c.count), 0.0));
  }
}

TEST_F(PayoutManagerTest, OnlineIsReusedAndABadPayEndsTheLoad) {
  PayoutManager* p = Payouts(3);
  p->AddPayoutConfig("Scene");
  p->AddPayoutConfig("Online");
  p->payouts[1].symbols[static_cast<std::size_t>(symbols->GetSymbolID("C"))].pays = {1, 2, 3};
  PayoutManager::server_payouts = Network::PaytableContent{};
  (*PayoutManager::server_payouts)["A"] = "0,4,8";
  (*PayoutManager::server_payouts)["B"] = "0,x,8";
  (*PayoutManager::server_payouts)["D"] = "1,1,1";
  p->UpdateFromServer();
  EXPECT_EQ(p->payouts.size(), 2u);
  EXPECT_EQ(p->activePayout, 1);
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("A")), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("C")), (std::vector<double>{1, 2, 3})) << "unlisted: kept";
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("D")), (std::vector<double>{0, 0, 0})) << "after the bad entry: not loaded";

  p->hasPayouts = false;
  p->activePayout = 0;
  p->UpdateFromServer();
  EXPECT_EQ(p->activePayout, 0) << "a component that takes no server paytable keeps its own";
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
