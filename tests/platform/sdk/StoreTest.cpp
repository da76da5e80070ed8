/*
 * Exercises the in-app purchase flow against a fake store: initialisation, product lists,
 * purchases, confirmation and redelivery. A test starts the store with a listener, receives the
 * controller through it, and buys through that controller. Outcomes are scripted on the fake
 * beforehand, and callbacks arrive when the engine ticks, so a request is followed by a tick
 * before its result is checked. A purchase answered with Pending stays open until it is confirmed,
 * and with an app data folder set it survives into a new store.
 */
#include "platform/sdk/Store.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"

using namespace platform;

namespace {

// Writes the callbacks it receives as short strings into one list, so a test can check their kind,
// order and number with a single comparison.
struct Recorder : StoreListener {
  std::vector<std::string> heard;
  std::vector<StoreProduct> delivered;
  // Stays null until OnInitialized has run, so tests must get through a successful Init before
  // using it.
  StoreController* controller = nullptr;
  // Pending leaves a purchase open for ConfirmPendingPurchase or a later redelivery; a test that
  // wants it closed on delivery sets Complete.
  PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;

  void OnInitialized(StoreController& c, StoreExtensions&) override {
    controller = &c;
    heard.emplace_back("initialized");
  }
  void OnInitializeFailed(StoreInitFailureReason reason, std::optional<std::string>) override {
    heard.push_back("init failed " + std::string(ToString(reason)));
  }
  PurchaseProcessingResult ProcessPurchase(const StoreProduct& p) override {
    delivered.push_back(p);
    // A missing receipt is spelled out in the entry because the store still calls ProcessPurchase
    // in that case instead of reporting a failure.
    heard.push_back("process " + p.id + (p.receipt ? "" : " without receipt"));
    return answer;
  }
  void OnPurchaseFailed(const StoreProduct& p, PurchaseFailureReason reason) override {
    heard.push_back("failed " + p.id + " " + std::string(ToString(reason)));
  }
};

// Gives each test a reset engine and a new fake store with a small catalogue. The configuration
// covers the distinct cases: two products on sale, one listed but not available, and one the
// catalogue lacks.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    store = &FakeStore::Install();
    store->catalogue["coins_1"] = {"$0.99", "Bag of coins", "Coins", "USD", true};
    store->catalogue["coins_2"] = {"2,99 €", "Chest", "Chest", "EUR", true};
    store->catalogue["retired"] = {"$9.99", "", "", "USD", false};
    config.AddConsumable("coins_1");
    config.AddConsumable("coins_2");
    config.AddConsumable("retired");
    config.AddConsumable("unknown");
  }
  void TearDown() override { Store::SetCurrent(nullptr); }
  // Starts the store and runs one frame, since the listener is not called before the next tick.
  void Init(Recorder& r) {
    Store::Current().Initialize(&r, config);
    Engine::Tick(0.02);
  }

  FakeStore* store = nullptr;
  StoreConfiguration config;
};

TEST_F(StoreTest, InitialisationListsProductsWithLocalisedTextsAndAvailability) {
  Recorder r;
  Store::Current().Initialize(&r, config);
  EXPECT_TRUE(r.heard.empty()) << "callbacks wait for the frame";
  Engine::Tick(0.02);
  ASSERT_EQ(r.heard, std::vector<std::string>{"initialized"});
  // A configured product exists in the controller even when the store does not know it, but then
  // it is unavailable and has empty texts. An id that was never configured gives a null product.
  const struct {
    const char* id;
    bool exists, available;
    const char* price;
    const char* currency;
  } cases[] = {
      {"coins_1", true, true, "$0.99", "USD"},    {"coins_2", true, true, "2,99 €", "EUR"},
      {"retired", true, false, "$9.99", "USD"},   {"unknown", true, false, "", ""},
      {"never_configured", false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const StoreProduct* p = r.controller->ProductWithID(c.id);
    ASSERT_EQ(p != nullptr, c.exists);
    // The assertion above also passes when a product is rightly absent, so the null pointer has to
    // be skipped before its fields are read.
    if (!p) continue;
    EXPECT_EQ(p->availableToPurchase, c.available);
    EXPECT_EQ(p->localizedPriceString, c.price);
    EXPECT_EQ(p->isoCurrencyCode, c.currency);
  }
  EXPECT_EQ(r.controller->AllProducts().size(), 4u);
}

TEST_F(StoreTest, AdditionalProductsArriveAFrameLaterAndAnUnknownOneFails) {
  Recorder r;
  Init(r);
  ASSERT_NE(r.controller, nullptr);
  store->catalogue["coins_3"] = {"$19.99", "Vault", "Vault", "USD", true};
  // This id was configured from the start but missing from the catalogue at initialisation, so
  // fetching it must update the existing product instead of adding a second one.
  store->catalogue["unknown"] = {"$4.99", "Late", "Late", "USD", true};  // known to the store now
  const struct {
    const char* name;
    std::vector<std::string> ids;
    const char* heard;
  } cases[] = {
      {"new and formerly unknown products", {"coins_3", "unknown"}, "fetched"},
      {"one the store does not sell", {"coins_1", "never_sold"}, "fetch failed NoProductsAvailable"},
  };
  // Both cases run on the same controller. In the second, one id the store does not sell fails the
  // whole fetch, although coins_1 beside it is on sale.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> heard;
    r.controller->FetchAdditionalProducts(
        c.ids, [&] { heard.emplace_back("fetched"); },
        [&](StoreInitFailureReason reason) { heard.push_back("fetch failed " + std::string(ToString(reason))); });
    EXPECT_TRUE(heard.empty()) << "answered a frame later";
    Engine::Tick(0.02);
    EXPECT_EQ(heard, std::vector<std::string>{c.heard});
  }
  const StoreProduct* added = r.controller->ProductWithID("coins_3");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->localizedPriceString, "$19.99");
  ASSERT_NE(r.controller->ProductWithID("unknown"), nullptr);
  EXPECT_TRUE(r.controller->ProductWithID("unknown")->availableToPurchase) << "refreshed in place";
  EXPECT_EQ(r.controller->ProductWithID("never_sold"), nullptr);
  // Four configured products plus coins_3 make five; the refreshed one is not counted twice and
  // the failed one is not added.
  EXPECT_EQ(r.controller->AllProducts().size(), 5u);
}

TEST_F(StoreTest, InitialisationFailures) {
  const struct {
    const char* name;
    std::optional<StoreInitFailureReason> scripted;
    bool onlyUnknownProducts;
    const char* expected;
  } cases[] = {
      {"scripted", StoreInitFailureReason::AppNotKnown, false, "init failed AppNotKnown"},
      {"nothing the store sells", std::nullopt, true, "init failed NoProductsAvailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by both cases, so assigning nullopt in the second also clears the
    // failure scripted for the first.
    store->failInitialization = c.scripted;
    StoreConfiguration unknownOnly;
    unknownOnly.AddConsumable("unknown");
    Recorder r;
    Store::Current().Initialize(&r, c.onlyUnknownProducts ? unknownOnly : config);
    Engine::Tick(0.02);
    EXPECT_EQ(r.heard, std::vector<std::string>{c.expected});
    EXPECT_FALSE(store->initialised);
  }
}

TEST_F(StoreTest, PurchaseOutcomes) {
  using K = FakeStore::Outcome::Kind;
  const struct {
    const char* name;
    const char* product;
    FakeStore::Outcome outcome;
    const char* expected;
    // Only a success with a receipt leaves a purchase open. Without a receipt the listener still
    // answers Pending, yet nothing waits for confirmation.
    std::size_t unconfirmedAfter;
  } cases[] = {
      {"success stays pending until confirmed", "coins_1", {K::Succeed}, "process coins_1", 1},
      {"user cancels", "coins_1", {K::Fail, PurchaseFailureReason::UserCancelled}, "failed coins_1 UserCancelled", 0},
      {"declined", "coins_2", {K::Fail, PurchaseFailureReason::PaymentDeclined}, "failed coins_2 PaymentDeclined", 0},
      {"no receipt", "coins_1", {K::NoReceipt}, "process coins_1 without receipt", 0},
      {"not offered", "retired", {}, "failed retired ProductUnavailable", 0},
      {"unknown to the store", "unknown", {}, "failed unknown ProductUnavailable", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the engine and store for each case, so open purchases and payloads from the last
    // one do not carry over. The configuration is not rebuilt and gets the same four ids again, so
    // the test relies on repeated ids being accepted.
    SetUp();
    Recorder r;
    Init(r);
    // For the retired and unknown products this entry is a default one, and the expected
    // ProductUnavailable comes from the product's state.
    store->outcomes.push_back(c.outcome);
    r.controller->InitiatePurchase(c.product, "key-1");
    EXPECT_EQ(r.heard.size(), 1u) << "the outcome comes later";
    Engine::Tick(0.02);
    ASSERT_EQ(r.heard.size(), 2u);
    EXPECT_EQ(r.heard[1], c.expected);
    EXPECT_EQ(store->unconfirmed.size(), c.unconfirmedAfter);
    // The payload is recorded for refused purchases too, not just for those that reach the
    // listener.
    EXPECT_EQ(store->payloads, std::vector<std::string>{"key-1"});
  }
}

TEST_F(StoreTest, ReceiptCarriesThePayloadAndAnOpenPurchaseBlocksAnother) {
  Recorder r;
  Init(r);
  // The quote in the payload shows that it is escaped when written into the receipt's JSON: k"ey
  // must appear there as k\"ey. No outcome is scripted, and the purchase succeeds.
  r.controller->InitiatePurchase("coins_1", "k\"ey");
  Engine::Tick(0.02);
  ASSERT_EQ(r.delivered.size(), 1u);
  const std::string receipt = *r.delivered[0].receipt;
  EXPECT_NE(receipt.find("\"Payload\":\"k\\\"ey\""), std::string::npos) << receipt;
  EXPECT_TRUE(r.delivered[0].transactionID.has_value());

  // The first coins_1 purchase was answered with Pending and is still open, so a second one for
  // the same product must fail until it is confirmed.
  r.controller->InitiatePurchase("coins_1", "k2");
  Engine::Tick(0.02);
  EXPECT_EQ(r.heard.back(), "failed coins_1 ExistingPurchasePending");

  // Confirming takes the controller's own product, not the delivered copy, so the open purchase is
  // found without the test handing back its receipt.
  r.controller->ConfirmPendingPurchase(*r.controller->ProductWithID("coins_1"));
  EXPECT_TRUE(store->unconfirmed.empty());
  EXPECT_EQ(store->confirmed, 1);
  store->outcomes.push_back({FakeStore::Outcome::Kind::Succeed});
  r.controller->InitiatePurchase("coins_1", "k3");
  Engine::Tick(0.02);
  EXPECT_EQ(r.heard.back(), "process coins_1");
  EXPECT_NE(*r.delivered.back().receipt, receipt) << "each purchase has its own receipt";
}

TEST_F(StoreTest, UnconfirmedPurchaseIsDeliveredAgainAtTheNextInitialisation) {
  Recorder first;
  Init(first);
  first.controller->InitiatePurchase("coins_1", "key-1");
  Engine::Tick(0.02);
  ASSERT_EQ(store->unconfirmed.size(), 1u);
  // Removed before the second initialisation on the same store, so that the redelivery goes to the
  // new listener.
  Store::Current().RemoveListener(&first);

  Recorder second;
  second.answer = PurchaseProcessingResult::Complete;
  Init(second);
  EXPECT_EQ(second.heard, (std::vector<std::string>{"initialized", "process coins_1"}));
  ASSERT_EQ(second.delivered.size(), 1u);
  // Equal receipts show that the old purchase came back, not that a new one was made.
  EXPECT_EQ(second.delivered[0].receipt, first.delivered[0].receipt);
  EXPECT_TRUE(store->unconfirmed.empty()) << "Complete confirms it";
  EXPECT_EQ(store->confirmed, 1);

  // A third start hears nothing but its initialisation, which proves that Complete closed the
  // purchase for good.
  Recorder third;
  Init(third);
  EXPECT_EQ(third.heard, std::vector<std::string>{"initialized"});
}

/// An app data folder of its own while it lives.
class DataFolder {
 public:
  // mkdtemp replaces the trailing X characters in the string's own buffer, so the path is taken
  // after the call. If it fails, the path stays empty and so does the app data folder.
  DataFolder() {
    std::string pattern = ::testing::TempDir() + "hvstoreXXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
    SetAppDataFolder(path_);
  }
  // Clears the setting before deleting the folder, so that it no longer points there. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  ~DataFolder() {
    SetAppDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path File() const { return path_ / FakeStore::kUnconfirmedFile; }

 private:
  std::filesystem::path path_;
};

// Binary mode keeps the bytes as they are for an exact comparison; a file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(StoreTest, UnconfirmedPurchasesOutliveTheStoreInTheAppDataFolder) {
  DataFolder folder;
  Recorder first;
  Init(first);
  first.controller->InitiatePurchase("coins_1", "key-1");
  // Two different products may be open at once; both are delivered by the single tick below.
  // Confirming the second leaves coins_1 as the one to carry over.
  first.controller->InitiatePurchase("coins_2", "key-2");
  Engine::Tick(0.02);
  ASSERT_EQ(first.delivered.size(), 2u);
  first.controller->ConfirmPendingPurchase(first.delivered[1]);
  Store::Current().RemoveListener(&first);

  // The next run: a new store, whose first initialisation delivers what the last one left open.
  store = &FakeStore::Install();
  // A new fake starts without these entries, so the catalogue must be filled again; the
  // configuration is still the one from SetUp.
  store->catalogue["coins_1"] = {"$0.99", "Bag of coins", "Coins", "USD", true};
  store->catalogue["coins_2"] = {"2,99 €", "Chest", "Chest", "EUR", true};
  Recorder second;
  Init(second);
  EXPECT_EQ(second.heard, (std::vector<std::string>{"initialized", "process coins_1"}));
  ASSERT_EQ(second.delivered.size(), 1u);
  EXPECT_EQ(second.delivered[0].receipt, first.delivered[0].receipt);
  EXPECT_EQ(second.delivered[0].transactionID, first.delivered[0].transactionID);
  EXPECT_EQ(second.delivered[0].localizedPriceString, "$0.99");

  // A new purchase gets a transaction of its own, never the open one's.
  store->outcomes.push_back({FakeStore::Outcome::Kind::Succeed});
  second.controller->InitiatePurchase("coins_2", "key-3");
  Engine::Tick(0.02);
  ASSERT_EQ(second.delivered.size(), 2u);
  // The new id must differ from both earlier ones, including that of coins_2, whose purchase was
  // already confirmed and is no longer open.
  EXPECT_NE(second.delivered[1].transactionID, first.delivered[0].transactionID);
  EXPECT_NE(second.delivered[1].transactionID, first.delivered[1].transactionID);
  second.controller->ConfirmPendingPurchase(second.delivered[0]);
  second.controller->ConfirmPendingPurchase(second.delivered[1]);
  Store::Current().RemoveListener(&second);

  store = &FakeStore::Install();
  store->catalogue["coins_1"] = {"$0.99", "Bag of coins", "Coins", "USD", true};
  Recorder third;
  Init(third);
  EXPECT_EQ(third.heard, std::vector<std::string>{"initialized"}) << "confirmed purchases stay confirmed";
}

TEST_F(StoreTest, ADamagedStoreFileIsLeftAsItIs) {
  DataFolder folder;
  // The text is well-formed JSON, but the open purchase has nothing beyond its product id. That is
  // enough for the store to treat the whole file as damaged.
  const std::string damaged = R"({"next_transaction": 4, "unconfirmed": [{"id": "coins_1"}]})";
  std::ofstream(folder.File(), std::ios::binary) << damaged;
  // Has to exist before Init, because the warning is logged during it. The store was installed
  // before the folder was set, so the file cannot have been read any earlier.
  LogCapture log;
  Recorder r;
  Init(r);
  EXPECT_EQ(r.heard, std::vector<std::string>{"initialized"});
  EXPECT_TRUE(log.Contains("is damaged; left as it is")) << log.Text();
  r.controller->InitiatePurchase("coins_1", "key-1");
  Engine::Tick(0.02);
  EXPECT_EQ(r.heard.back(), "process coins_1") << "purchases go on, kept for this run";
  // Compared after a further purchase, which would have rewritten the file if the store were still
  // saving to it.
  EXPECT_EQ(ReadAll(folder.File()), damaged);
}

TEST_F(StoreTest, HeldPurchaseEndsWhenTheTestSaysAndARemovedListenerHearsNothing) {
  Recorder r;
  Init(r);
  store->outcomes.push_back({FakeStore::Outcome::Kind::Hold});
  r.controller->InitiatePurchase("coins_1", "key-1");
  // A full second passes with nothing heard beyond the initialisation, so a held purchase does not
  // end by itself.
  Engine::RunFor(1.0);
  EXPECT_EQ(r.heard.size(), 1u);
  EXPECT_TRUE(store->FinishHeld({FakeStore::Outcome::Kind::Fail, PurchaseFailureReason::UserCancelled}));
  EXPECT_FALSE(store->FinishHeld({}));
  // The failure has been decided but waits for the next frame. Removing the listener in between
  // must drop that callback.
  Store::Current().RemoveListener(&r);
  Engine::Tick(0.02);
  EXPECT_EQ(r.heard.size(), 1u);
}

}  // namespace
