// An offer bought through the local game server: priced by the store, shown,
// bought and credited once, the busy cursor dropped on every path; a failed
// purchase leaves it open and buyable; a purchase started while another runs
// is refused through the offer's own failure path and the first goes on.
#include <string>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Label.h"
#include "tests/engine/network/LoginFixture.h"

namespace HVEngine::IAP {
namespace {

using Network::HVNetworkIAP;
// The same id keys the store's catalogue, the offer's item and the purchase the server records, so
// all three have to agree.
constexpr const char* kProduct = "offer_coins_100000";

class OfferPurchaseServerTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // No bundles: the offers here are the test's own.
    ASSERT_TRUE(server->Control("catalogue", {{"listed", platform::Json::object()}}));
    // The server's catalogue and the store's product are set before the network starts, so that
    // login and store start-up already find them.
    store->catalogue[kProduct] = {"$1.99", "100,000 coins", kProduct, "USD", true};
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    dialogs = platform::GameObject::Create("Dialogs");
    dialogs->SetTag("RuntimeUIDialogs");
    // The scene the test runs in stands for the lobby.
    savedLobby = HVSharedData::LobbyScene;
    HVSharedData::LobbyScene = HVSharedMethods::ActiveSceneName();
    // Three waits in order: login, then the store ready to sell, then the network done
    // initializing. A tap before the last could meet a client not yet able to purchase.
    net = StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([] { return HVNetworkIAP::readyToPurchase; }));
    ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  }
  void TearDown() override {
    // LobbyScene is static and outlives the fixture; without this the next test would inherit this
    // one's scene name.
    HVSharedData::LobbyScene = savedLobby;
    LoginFixture::TearDown();
  }

  /// A shown offer selling the offer product, its one item checked.
  HVSpecialOffer* ShownOffer(const std::string& name, bool keepAlive = false) {
    platform::GameObject* go = platform::GameObject::Create(name, dialogs);
    auto* offer = go->AddComponent<HVSpecialOffer>();
    offer->keepAlive = keepAlive;
    // Both ids come from the name, and the tests read them back: "welcome" gives the preference
    // key welcome_ID and the purchase trigger client.purchase_specials.welcome.
    offer->offerID = name + "_ID";
    offer->bundleID = "client.purchase_specials." + name;
    platform::GameObject* itemGo = platform::GameObject::Create("Item", go);
    auto* item = itemGo->AddComponent<HVSpecialItem>();
    item->productID_Google = kProduct;
    item->autoSelect = true;
    platform::GameObject::Create("Checkbox", itemGo)->SetActive(false);
    // Waits until the offer is active, so that a test's first OnClick meets an offer ready for it.
    // The item has to be checked by then through autoSelect, as no test taps the checkbox.
    EXPECT_TRUE(RunUntil([offer] { return offer->isActive; }, 10));
    EXPECT_TRUE(item->Checked());
    return offer;
  }
  static int Busy() {
    // No cursor counts as zero, so the tests can wait for idle whether or not one exists.
    auto* cursor = HVComponent::GetInstance<Dialogs::HVBusyCursor>(false);
    return cursor ? cursor->busyCount : 0;
  }
  static platform::Json Purchases() { return server->ControlGet("state").value_or(platform::Json())["purchases"]; }

  logintest::TestNetwork* net = nullptr;
  platform::GameObject* dialogs = nullptr;
  std::string savedLobby;
};

TEST_F(OfferPurchaseServerTest, ABoughtOfferIsCreditedOnceAndCloses) {
  HVSpecialOffer* offer = ShownOffer("welcome");
  // The offer is destroyed when it closes, so the end of the purchase is seen through the handle;
  // the raw pointer must not be used after that.
  const platform::Handle<HVSpecialOffer> handle(offer);
  // Showing the offer may hold the busy cursor too. Waiting for zero first makes the count of 1
  // after the taps the purchase's own, and a second request would make it 2.
  ASSERT_TRUE(RunUntil([] { return Busy() == 0; }, 10));
  const double before = HVSharedData::playerBalance.Value();
  offer->OnClick();
  offer->OnClick();  // a second tap while it runs starts nothing
  EXPECT_FALSE(offer->canClick);
  EXPECT_EQ(Busy(), 1);
  ASSERT_TRUE(RunUntil([&] { return !handle.Get(); }));
  // Waited for separately, since the offer's closing does not by itself prove that the balance has
  // been updated.
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() == before + 100000; }));
  EXPECT_TRUE(RunUntil([] { return Busy() == 0; })) << "the busy cursor dropped";
  const platform::Json purchases = Purchases();
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].value("product", ""), kProduct);
  EXPECT_EQ(purchases[0].value("state", ""), "credited");
  EXPECT_EQ(purchases[0].value("trigger", ""), "client.purchase_specials.welcome");
  EXPECT_EQ(HVPlayerPrefs::GetInt("welcome_ID"), 1) << "the offer marked as bought";
  // Two more seconds give a duplicate credit time to arrive; the check right after the first
  // credit could miss it.
  RunFor(2);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), before + 100000) << "credited once";
}

TEST_F(OfferPurchaseServerTest, AFailedPurchaseLeavesTheOfferOpenAndBuyable) {
  // Queued before the tap, so the store answers this purchase with a cancellation by the user.
  store->outcomes.push_back({platform::FakeStore::Outcome::Kind::Fail, platform::PurchaseFailureReason::UserCancelled});
  HVSpecialOffer* offer = ShownOffer("welcome");
  ASSERT_TRUE(RunUntil([] { return Busy() == 0; }, 10));
  offer->OnClick();
  // canClick goes false at the tap and comes back once the failure is handled, which makes it the
  // signal that the attempt is over.
  ASSERT_TRUE(RunUntil([offer] { return offer->canClick; }));
  EXPECT_FALSE(offer->lastFailure.empty());
  EXPECT_FALSE(offer->isClosing);
  EXPECT_EQ(Busy(), 0);
  EXPECT_FALSE(HVNetworkIAP::onPurchaseFailed) << "its callback cleared";
  EXPECT_EQ(Purchases()[0].value("state", ""), "cancelled");
}

TEST_F(OfferPurchaseServerTest, APurchaseStartedWhileOneRunsIsRefusedAndTheFirstGoesOn) {
  // The store holds the first purchase open until FinishHeld, so the second tap is certain to fall
  // while it runs.
  store->outcomes.push_back({platform::FakeStore::Outcome::Kind::Hold, {}});
  HVSpecialOffer* first = ShownOffer("first", true);
  HVSpecialOffer* second = ShownOffer("second", true);
  const platform::Handle<HVSpecialOffer> firstHandle(first);
  ASSERT_TRUE(RunUntil([] { return Busy() == 0; }, 10));
  const double before = HVSharedData::playerBalance.Value();
  first->OnClick();
  ASSERT_TRUE(RunUntil([] { return HVNetworkIAP::PurchaseRunning(); }));
  // No frame runs between this tap and the checks below: the refusal comes within OnClick itself,
  // before anything is asked of the store.
  second->OnClick();
  EXPECT_EQ(second->lastFailure, HVSpecialOffer::kPurchaseRunning);
  EXPECT_TRUE(second->canClick);
  EXPECT_EQ(Busy(), 1) << "only the first's request stays";
  // Polled because the client can count a purchase as running before the store has it to hold;
  // FinishHeld is retried until it succeeds.
  ASSERT_TRUE(RunUntil([&] { return store->FinishHeld({}); }));
  ASSERT_TRUE(RunUntil([&] { return !firstHandle.Get(); }));
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() == before + 100000; }));
  EXPECT_TRUE(RunUntil([] { return Busy() == 0; }));
  // A single record shows that the refused tap never became a purchase on the server.
  EXPECT_EQ(Purchases().size(), 1u);
  EXPECT_FALSE(second->isClosing) << "the refused offer stays open";
}

}  // namespace
}  // namespace HVEngine::IAP
