// Purchases through the fake store and the local game server.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

// Runs purchases of a network component against a fake store and the local game server, on virtual
// time. A test starts the component through LoggedInWithStore, starts Purchase or
// RetrieveProductList as a task, and steps frames with RunUntil until a callback has left a record
// in Outcome. The result is then checked from several sides: the recorded callbacks, the pending
// keys in the preferences, the store's confirmed and unconfirmed purchases, and the server's
// purchase records. The purchase callbacks and readyToPurchase are static, so a test that changes
// them midway has to put them back before it goes on.
struct Outcome {
  int successes = 0;
  std::vector<std::pair<std::optional<std::string>, std::string>> failures;  ///< key, reason
  // The callbacks keep the address of this object. Assigning a fresh Outcome to the same variable
  // clears the record and leaves the wiring valid; moving to another object would need a new
  // Wire().
  void Wire() {
    HVNetworkIAP::onPurchaseSuccessful = [this](const std::string&, const httpGenericData&) { ++successes; };
    HVNetworkIAP::onPurchaseFailed = [this](const std::optional<std::string>& key, const std::string& reason) {
      failures.emplace_back(key, reason);
    };
  }
};

class NetworkIAPTest : public LoginFixture {
 protected:
  // Waits for login, then the store, then the end of start-up, and wires the outcome last, so that
  // nothing reported before that point counts as a test's result. The waits use EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  TestNetwork* LoggedInWithStore() {
    TestNetwork* net = StartNetwork();
    EXPECT_TRUE(RunUntil(&LoggedIn));
    EXPECT_TRUE(RunUntil([] { return HVNetworkIAP::readyToPurchase; }));
    EXPECT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
    outcome.Wire();
    return net;
  }
  // True if either key is left. A false result therefore proves that both are gone, while a true
  // one does not prove that both are there.
  static bool Pending(const std::string& p) {
    return HVPlayerPrefs::HasKey(HVNetworkIAP::PendingPurchaseKey(p)) ||
           HVPlayerPrefs::HasKey(HVNetworkIAP::PendingReceiptKey(p));
  }
  static platform::Json Purchases() { return server->ControlGet("state").value_or(platform::Json())["purchases"]; }
  Outcome outcome;
};

const char* kPack = "coins_10000";

// Adds a completion flag to a task that has no callback. The task is moved into this coroutine's
// frame and lives there until it ends; the flag is only borrowed and must outlive the run.
platform::Task Then(platform::Task task, bool* done) {
  co_await std::move(task);
  *done = true;
}

/// The listed product of that store id, or nullptr.
const HVNetworkIAP::ProductListResponse::ProductInfo* Listed(const std::string& name) {
  // The list is keyed by place, "0" for the first product, so finding a store id means comparing
  // the Name of the entries.
  for (const auto& [key, product] : HVNetworkIAP::productList())
    if (product.Name == name) return &product;
  return nullptr;
}

TEST_F(NetworkIAPTest, ProductsCarryTheStoresTexts) {
  // Removed before the component starts, because the store is queried during start-up.
  store->catalogue.erase("coins_150000");
  LoggedInWithStore();
  const auto& list = HVNetworkIAP::productList();
  // The product missing from the store still counts: it stays listed and is only marked
  // unavailable.
  ASSERT_EQ(list.size(), 3u);
  ASSERT_NE(list.get("0"), nullptr) << "keyed by place";
  EXPECT_EQ(list.get("0")->Name, kPack);
  ASSERT_NE(Listed(kPack), nullptr);
  EXPECT_EQ(Listed(kPack)->Price, "$1.99");
  EXPECT_TRUE(Listed(kPack)->available);
  EXPECT_FALSE(Listed("coins_150000")->available) << "the store does not offer it";
  EXPECT_NE(Listed("coins_150000")->Price, "$1.99") << "it keeps its own price text";
  EXPECT_EQ(HVNetworkIAP::GetProductPrice(kPack), "$1.99");
}

TEST_F(NetworkIAPTest, AReloadedListFetchesWhatTheStoreCouldNotSellAndAnUnknownProductStaysUnavailable) {
  store->catalogue.erase("coins_60000");
  store->catalogue.erase("coins_150000");
  TestNetwork* net = LoggedInWithStore();
  ASSERT_FALSE(Listed("coins_60000")->available);
  // The store now has this pack, but the list in memory still marks it unavailable until
  // RetrieveProductList runs again.
  store->catalogue["coins_60000"] = {"$4.99", "Pile", "Pile", "USD", true};
  int updates = 0;
  HVNetworkIAP::onProductsUpdated = [&updates] { ++updates; };
  bool done = false;
  net->StartTask(Then(net->RetrieveProductList(nullptr), &done));
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(updates, 1);
  // One request names just the two unavailable products; coins_10000, already available, is not
  // fetched again.
  EXPECT_NE(std::find(store->calls.begin(), store->calls.end(), "FetchAdditionalProducts coins_60000 coins_150000"),
            store->calls.end());
  EXPECT_TRUE(Listed("coins_60000")->available);
  EXPECT_EQ(Listed("coins_60000")->Price, "$4.99");
  EXPECT_FALSE(Listed("coins_150000")->available) << "the store does not know it";
}

TEST_F(NetworkIAPTest, PurchaseEndToEnd) {
  TestNetwork* net = LoggedInWithStore();
  platform::LogCapture log;
  net->StartTask(net->Purchase(kPack, "SHOP"));
  // Waits for either kind of result, so a failed purchase ends the wait at once and shows up in
  // the next check instead of as a timeout.
  ASSERT_TRUE(RunUntil([&] { return outcome.successes + static_cast<int>(outcome.failures.size()) > 0; }));
  EXPECT_EQ(outcome.successes, 1);
  ASSERT_TRUE(RunUntil([] { return HVSharedData::playerBalance.Value() == 60000; }));
  EXPECT_FALSE(Pending(kPack));
  EXPECT_EQ(store->confirmed, 1);
  EXPECT_TRUE(store->unconfirmed.empty());
  EXPECT_TRUE(net->canTick);
  const auto purchases = Purchases();
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].value("state", ""), "credited");
  EXPECT_EQ(purchases[0].value("trigger", ""), "SHOP");
  ASSERT_EQ(store->payloads.size(), 1u);
  EXPECT_EQ(purchases[0].value("receipt_key", ""), store->payloads[0]) << "the key went to the store as payload";
  EXPECT_FALSE(log.Contains(store->payloads[0])) << "keys are never logged";
}

TEST_F(NetworkIAPTest, StoreFailuresAreCancelledAtTheServer) {
  const struct {
    const char* name;
    platform::PurchaseFailureReason reason;
    const char* expected;
  } cases[] = {
      {"user cancels", platform::PurchaseFailureReason::UserCancelled, "FAIL: UserCancelled"},
      {"payment declined", platform::PurchaseFailureReason::PaymentDeclined, "FAIL: PaymentDeclined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh server, store and component, which is why index 0 of the payloads,
    // failures and purchases below is this case's own. These calls come on top of the SetUp and
    // TearDown that the test framework runs around the whole test.
    SetUp();
    outcome = Outcome{};
    TestNetwork* net = LoggedInWithStore();
    store->outcomes.push_back({platform::FakeStore::Outcome::Kind::Fail, c.reason});
    net->StartTask(net->Purchase(kPack, "SHOP"));
    // Two waits find the moment of the answer: first the cancel request shows in the server's log,
    // then no request is in flight. The failure may be reported between 2.8 and 3.2 s after that
    // moment.
    ASSERT_TRUE(RunUntil([] { return Count("a/add_purchase_google_cancel.php") == 1; }));
    ASSERT_TRUE(RunUntil([] { return platform::HttpClient::Instance().InFlight() == 0; }));
    const double answered = platform::Time::GameTime();
    ASSERT_TRUE(RunUntil([&] { return !outcome.failures.empty(); }));
    EXPECT_NEAR(platform::Time::GameTime() - answered, 3.0, 0.2) << "3 s after the answer";
    EXPECT_EQ(outcome.failures[0].second, c.expected);
    EXPECT_EQ(outcome.failures[0].first, store->payloads[0]);
    EXPECT_FALSE(Pending(kPack));
    EXPECT_EQ(Purchases()[0].value("state", ""), "cancelled");
    EXPECT_EQ(Purchases()[0].value("reason", ""), c.expected);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_TRUE(net->canTick);
    TearDown();
  }
}

TEST_F(NetworkIAPTest, FailedReceiptPostKeepsThePurchasePendingUntilTheStoreDeliversItAgain) {
  TestNetwork* net = LoggedInWithStore();
  // Only the receipt post is dropped. The key request and the store purchase succeed, so the
  // player has paid and the server has not heard of it.
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "a/add_purchase_google_receipt.php"}, {"times", -1}}));
  net->StartTask(net->Purchase(kPack, "SHOP"));
  ASSERT_TRUE(RunUntil([&] { return !outcome.failures.empty(); }));
  EXPECT_EQ(outcome.failures[0].second, "ERROR TALKING TO SERVER");
  EXPECT_TRUE(HVPlayerPrefs::HasKey(HVNetworkIAP::PendingPurchaseKey(kPack)));
  EXPECT_TRUE(HVPlayerPrefs::HasKey(HVNetworkIAP::PendingReceiptKey(kPack)));
  EXPECT_EQ(store->unconfirmed.size(), 1u) << "not confirmed with the store";

  // The next purchase of that product is refused at once.
  net->StartTask(net->Purchase(kPack, "SHOP"));
  // The 2 s limit is part of the check: a refusal that went through the store and the server's
  // cancel call would come 3 s after the answer, too late for it.
  ASSERT_TRUE(RunUntil([&] { return outcome.failures.size() == 2; }, 2));
  // There is no key in this failure, because the refusal comes before a new one is requested.
  EXPECT_EQ(outcome.failures[1],
            (std::pair<std::optional<std::string>, std::string>{std::nullopt, "PURCHASE ALREADY PENDING"}));
  EXPECT_EQ(store->payloads.size(), 1u) << "no second store purchase";

  // Next run: the store starts again and delivers the open purchase.
  ASSERT_TRUE(server->Control("fault/clear"));
  // Makes the list call start the store anew. With the flag still true, as in the reload test
  // above, the call asks the store for additional products instead.
  HVNetworkIAP::readyToPurchase = false;
  net->StartTask(net->RetrieveProductList(nullptr));
  ASSERT_TRUE(RunUntil([&] { return outcome.successes == 1; }));
  ASSERT_TRUE(RunUntil([] { return HVSharedData::playerBalance.Value() == 60000; }));
  EXPECT_FALSE(Pending(kPack));
  EXPECT_EQ(store->confirmed, 1);
  EXPECT_EQ(Purchases()[0].value("state", ""), "credited");
}

TEST_F(NetworkIAPTest, AReceiptLostInOneRunIsSentAndConfirmedInTheNext) {
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not a
  // literal.
  std::string pattern = ::testing::TempDir() + "hviapXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::filesystem::path folder = pattern;
  platform::SetAppDataFolder(folder);
  TestNetwork* net = LoggedInWithStore();
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "a/add_purchase_google_receipt.php"}, {"times", -1}}));
  net->StartTask(net->Purchase(kPack, "SHOP"));
  ASSERT_TRUE(RunUntil([&] { return !outcome.failures.empty(); }));
  EXPECT_EQ(outcome.failures[0].second, "ERROR TALKING TO SERVER");
  ASSERT_TRUE(Pending(kPack));
  EXPECT_TRUE(std::filesystem::exists(folder / platform::FakeStore::kUnconfirmedFile));

  // The next run: a new process keeps only the preferences and the store's files.
  auto prefs = std::move(HVPlayerPrefs::instance);
  // The preferences were moved out first so that they survive this reset. They hold the pending
  // keys that match the redelivered purchase to its record at the server.
  ResetAll();
  HVPlayerPrefs::instance = std::move(prefs);
  HVNetworkSettings settings;
  settings.baseURL = server->BaseURL();
  HVNetworkCore::ApplySettings(settings);
  screens = Screens{};
  screens.Install();
  store = &platform::FakeStore::Install();
  for (const char* id : {"coins_10000", "coins_60000", "coins_150000"})
    store->catalogue[id] = {"$1.99", std::string("Pack ") + id, id, "USD", true};
  ASSERT_TRUE(server->Control("fault/clear"));
  outcome = Outcome{};
  // Wired before the component starts, unlike in LoggedInWithStore: the store may deliver the open
  // purchase during start-up, before that helper would have wired anything.
  outcome.Wire();
  StartNetwork();
  ASSERT_TRUE(RunUntil([&] { return outcome.successes == 1; })) << "the store delivered it again";
  ASSERT_TRUE(RunUntil([] { return HVSharedData::playerBalance.Value() == 60000; }));
  EXPECT_FALSE(Pending(kPack));
  EXPECT_EQ(store->confirmed, 1);
  EXPECT_TRUE(store->unconfirmed.empty());
  EXPECT_EQ(Purchases()[0].value("state", ""), "credited");
  EXPECT_TRUE(outcome.failures.empty());

  // The folder setting is cleared before the folder is deleted, so that later tests do not write
  // to a removed path. The error code keeps a failed removal from throwing.
  platform::SetAppDataFolder({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST_F(NetworkIAPTest, PurchaseRefusedBeforeTheStore) {
  TestNetwork* net = LoggedInWithStore();
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* expected;
  } cases[] = {
      {"store not ready", [] { HVNetworkIAP::readyToPurchase = false; }, "BILLER NOT READY"},
      {"key request lost",
       [] {
         server->Fault({{"kind", "drop"}, {"path", "a/add_purchase_google.php"}, {"times", -1}});
       },
       "PURCHASE KEY RETRIEVAL FAILED"},
      {"key request refused",
       [] {
         server->Control("script", {{"path", "a/add_purchase_google.php"},
                                    {"answers", {{{"meta", {{"status", "error"}, {"status_reason", "no"}}}}}}});
       },
       "PURCHASE KEY RETRIEVAL FAILED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcome.failures.clear();
    c.arrange();
    net->StartTask(net->Purchase(kPack, "SHOP"));
    ASSERT_TRUE(RunUntil([&] { return !outcome.failures.empty(); }));
    EXPECT_EQ(outcome.failures[0].second, c.expected);
    // The payload list is never cleared between the cases, so this also shows that no earlier case
    // reached the store.
    EXPECT_TRUE(store->payloads.empty());
    EXPECT_TRUE(net->canTick);
    // The cases share one component and one server, so all three possible arrangements are undone
    // after each case, whichever was used.
    HVNetworkIAP::readyToPurchase = true;
    server->Control("fault/clear");
    server->Control("script/clear");
  }
}

}  // namespace
}  // namespace logintest
