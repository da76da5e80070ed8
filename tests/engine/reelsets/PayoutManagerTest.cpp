// The server's paytable loaded into the configuration "Online".
#include "engine/reelsets/PayoutManager.h"

#include "platform/core/Log.h"
#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

// Builds a machine and reads pays through its PayoutManager. The server's paytable is a static
// member, so it lives on between machines, and what it holds when one is built matters.
class PayoutManagerTest : public ReelsetTestBase {
 protected:
  PayoutManager* Payouts(int count) {
    Build();
    auto* p = machine->GetComponent<PayoutManager>();
    // Set after the build, so the component's start ran with the scene's count; only later calls
    // such as UpdateFromServer or AddPayoutConfig use this one.
    p->_count = count;
    return p;
  }
  // Reads from the active configuration. A negative index turns into a huge one in the cast, so
  // at() throws instead of reading out of bounds. The reference is valid only until the payouts
  // change.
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
    // Without this the start of the next machine would load the previous case's table, since the
    // static outlives Reset.
    PayoutManager::server_payouts.reset();
    Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    PayoutManager* p = Payouts(c.count);
    PayoutManager::server_payouts = Network::PaytableContent{};
    (*PayoutManager::server_payouts)["B"] = c.text;
    (*PayoutManager::server_payouts)["nosuch"] = "9,9,9";
    // The machine was built without a table and has no configuration yet, so this call must create
    // "Online" itself. The unknown name "nosuch" is passed over without ending the load.
    p->UpdateFromServer();
    ASSERT_EQ(p->payouts.size(), 1u);
    EXPECT_EQ(p->payouts[0].name, "Online");
    EXPECT_EQ(Pays(p, symbols->GetSymbolID("B")), c.pays);
    // A symbol the table does not list still gets a full row of zeros, one per count.
    EXPECT_EQ(Pays(p, symbols->GetSymbolID("A")), std::vector<double>(static_cast<std::size_t>(c.count), 0.0));
  }
}

TEST_F(PayoutManagerTest, OnlineIsReusedAndABadPayEndsTheLoad) {
  PayoutManager* p = Payouts(3);
  p->AddPayoutConfig("Scene");
  p->AddPayoutConfig("Online");
  // C is missing from the table below, so these pays show whether reusing "Online" keeps or wipes
  // what it held.
  p->payouts[1].symbols[static_cast<std::size_t>(symbols->GetSymbolID("C"))].pays = {1, 2, 3};
  PayoutManager::server_payouts = Network::PaytableContent{};
  (*PayoutManager::server_payouts)["A"] = "0,4,8";
  (*PayoutManager::server_payouts)["B"] = "0,x,8";
  (*PayoutManager::server_payouts)["D"] = "1,1,1";
  // A is loaded, "x" in B ends the load, and D after it keeps its zeros. The existing second
  // configuration is filled and made active, and no third one is added.
  p->UpdateFromServer();
  EXPECT_EQ(p->payouts.size(), 2u);
  EXPECT_EQ(p->activePayout, 1);
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("A")), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("C")), (std::vector<double>{1, 2, 3})) << "unlisted: kept";
  EXPECT_EQ(Pays(p, symbols->GetSymbolID("D")), (std::vector<double>{0, 0, 0})) << "after the bad entry: not loaded";

  // With the flag off the call must do nothing, so the index set to 0 is not moved back to
  // "Online".
  p->hasPayouts = false;
  p->activePayout = 0;
  p->UpdateFromServer();
  EXPECT_EQ(p->activePayout, 0) << "a component that takes no server paytable keeps its own";
}

TEST_F(PayoutManagerTest, TheComponentsStartLoadsOnlineAndPaysComeFromIt) {
  PayoutManager::server_payouts = Network::PaytableContent{};
  (*PayoutManager::server_payouts)["C"] = "0,0,5,20,100";
  // The table is already in place here, as the component reads it when it starts. "Online" is
  // added behind the scene's configuration and takes over as the active one.
  Build([](platform::Json& scene) {
    Fields(scene, "PayoutManager") = {{"_count", 5},
                                      {"activePayout", 0},
                                      {"payouts", {{{"name", "Scene"}, {"symbols", {{{"pays", {1, 2, 3, 4, 5}}}}}}}}};
  });
  const PayoutManager* p = machine->GetComponent<PayoutManager>();
  ASSERT_EQ(p->payouts.size(), 2u);
  EXPECT_EQ(p->activePayout, 1);
  const int c = symbols->GetSymbolID("C");
  // Counts are 1-based: a count of 3 reads the third pay of "0,0,5,20,100", which is 5.
  EXPECT_EQ(p->GetPayout(p->activePayout, c, 3), 5);
  EXPECT_EQ(p->GetPayout(0, 0, 4), 4) << "the scene's configuration stays";
}

TEST_F(PayoutManagerTest, LookupsOutsideThePaytableGiveZeroWithAWarning) {
  PayoutManager* p = Payouts(5);
  p->AddPayoutConfig("Base");
  p->SetPayout(0, 2, 5, 40);
  p->SetPayout(0, 2, 6, 99);  // outside: nothing
  const struct {
    int config, symbol, count;
    double pay;
    // Null means that nothing may be logged. A count of 0 or less is an ordinary "no win" and
    // gives zero silently, while a count above the maximum of 5 or a bad index also warns.
    const char* warning;
  } cases[] = {
      {0, 2, 5, 40, nullptr},
      {0, 2, 0, 0, nullptr},
      {0, 2, -3, 0, nullptr},
      {0, 2, 7, 0, "count out of range: 7"},
      {0, 8, 1, 0, "symbolID out of range: 8"},
      {0, -1, 1, 0, "symbolID out of range: -1"},
      {1, 2, 1, 0, "configID out of range: 1"},
      {-1, 2, 1, 0, "configID out of range: -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.config << " " << c.symbol << " " << c.count);
    platform::LogCapture log;
    EXPECT_EQ(p->GetPayout(c.config, c.symbol, c.count), c.pay);
    if (c.warning)
      EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
    else
      EXPECT_TRUE(log.Entries().empty()) << log.Text();
  }
}

TEST_F(PayoutManagerTest, MaxInstancesAndAuthoring) {
  PayoutManager* p = Payouts(3);
  p->AddPayoutConfig("Base");
  p->SetPayout(0, 1, 3, 7);
  // Growing appends zeros behind the pay of 7 for three symbols; shrinking to 2 afterwards cuts
  // that pay off for good.
  p->SetMaxInstances(5);
  EXPECT_EQ(p->MaxInstances(), 5);
  EXPECT_EQ(Pays(p, 1), (std::vector<double>{0, 0, 7, 0, 0}));
  p->SetMaxInstances(2);
  EXPECT_EQ(Pays(p, 1), (std::vector<double>{0, 0}));
  p->SetPayout(0, 1, 2, 3);
  // The copy takes over the name as well as the pays, so both are called "Base" until the second
  // is renamed.
  p->DuplicateConfig(0);
  ASSERT_EQ(p->GetConfigCount(), 2);
  EXPECT_EQ(p->GetConfigName(1), "Base");
  EXPECT_EQ(p->payouts[1].symbols[1].pays, (std::vector<double>{0, 3}));
  p->SetConfigName(1, "Copy");
  EXPECT_EQ(p->GetConfigName(1), "Copy");
  EXPECT_EQ(p->GetConfigName(2), "");
  symbols->SetSymbolCount(10);
  // Changing the number of symbols does not go through the manager, so UpdatePays is called to
  // bring each configuration's rows up to the new count of 10.
  p->UpdatePays();
  EXPECT_EQ(p->payouts[0].symbols.size(), 10u);
  // Later configurations move down by one, so "Copy" is now found at index 0.
  p->RemovePayoutConfig(0);
  EXPECT_EQ(p->GetConfigName(0), "Copy");
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
