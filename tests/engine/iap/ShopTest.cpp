// The coin shop: price splitting, filling the slots from the product list,
// and buying through the buy button against the fake store and the local
// game server.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVBonusPot.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/dialogs/HVMysteryBox.h"
#include "engine/iap/HVShopItem.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/iap/ShowShop.h"
#include "engine/network/HVNetworkCore.h"
#include "platform/media/Animation.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "tests/engine/network/LoginFixture.h"

namespace HVEngine::IAP {
using Dialogs::HVBonusPot;
using Dialogs::HVBusyCursor;
namespace {

using Network::HVNetworkIAP;
using Product = HVNetworkIAP::ProductListResponse::ProductInfo;

TEST(ShopItemTest, SplitPrice) {
  const struct {
    const char* text;
    const char* price;
    const char* currency;
    const char* big;
    const char* small;
  } cases[] = {
      {"$4.99", "4.99", "$", "4", ".99"},
      {"4,99 €", "4,99", " €", "4", ",99"},
      {"$10", "10", "$", "10", ""},
      {"USD 1 000,00", "1000,00", "", "USD 1 000,00", ""},
      {"1.234,56 €", "1.234,56", " €", "1.234", ",56"},  // thousands "." before a decimal ","
      {"$1,234.50", "1,234.50", "$", "1,234", ".50"},
      {"1,234,567 ₫", "1,234,567", " ₫", "1,234,567", ""},  // groups only: no decimals
      {"£0.5", "0.5", "£", "0", ".5"},
      {"free", "", "", "free", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, down to spaces and separators. The blank before a trailing euro
    // sign belongs to the currency, and the small part keeps its own decimal mark.
    const auto split = HVShopItem::SplitPrice(c.text);
    EXPECT_EQ(split.price, c.price);
    EXPECT_EQ(split.currency, c.currency);
    EXPECT_EQ(split.bigPrice, c.big);
    EXPECT_EQ(split.smallPrice, c.small);
  }
}

/// The shop template with the network's product data set by hand.
class ShopFillTest : public ::testing::Test {
 protected:
  // The table tests call this again for each row, which works because it starts by resetting the
  // engine and then puts the two tagged containers back.
  void SetUp() override {
    platform::Engine::Reset();
    // The shop is built from the project's own data files, so the root must be set before the
    // first shop is opened.
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
  }
  void TearDown() override { platform::Engine::Reset(); }

  // All packs share the same coins and price, so each filled slot shows the same texts and only
  // the name tells which product landed there. By default a pack carries the feature that feeds
  // the penny pot.
  static Product Pack(const std::string& name, bool available = true, const char* features = "penny_pot_bonus") {
    Product p;
    p.Name = name;
    p.Coins = "60000";
    p.Description = name + " coins";
    p.Features = features;
    p.Price = "$4.99";
    p.available = available;
    return p;
  }
  // Writes the list and the bonus percents straight into the static data the shop reads, so it
  // must run before the shop is told of an update. The percents are matched to products by key: in
  // "5,10" the 10 belongs to key "1".
  static void SetProducts(const std::vector<std::pair<std::string, Product>>& products, const char* percents) {
    HVNetworkIAP::ProductList list;
    for (const auto& [key, p] : products) list[key] = p;
    HVNetworkIAP::SetproductList(std::move(list));
    HVNetworkIAP::ProductListResponse::BonusInfo bonus;
    bonus.penny_pot_percents = percents;
    HVNetworkIAP::SetpurchaseBonuses(bonus);
  }
  /// A shop opened and told that the products changed, slot `drawn` preselected.
  static HVShopScreen* Open(int drawn) {
    // The random choice of the checked slot is replaced by a fixed one before the shop is created.
    // The lambda captures by value because it stays in the static after this function has
    // returned.
    HVShopScreen::drawPreselected = [drawn] { return drawn; };
    HVShopScreen* shop = HVComponent::GetInstance<HVShopScreen>();
    // The shop needs a frame to start and to register its callback for the product update.
    platform::Engine::Tick(1.0 / 60);
    EXPECT_TRUE(HVNetworkIAP::onProductsUpdated) << "the shop waits for the store's prices";
    // Calling the callback plays the part of the store's answer, and this is what fills the slots.
    if (HVNetworkIAP::onProductsUpdated) HVNetworkIAP::onProductsUpdated();
    return shop;
  }
  static std::string Text(HVShopScreen* shop, const std::string& path) {
    platform::GameObject* go = shop->GetGameObject().FindChild(path);
    auto* label = go ? go->GetComponent<platform::Label>() : nullptr;
    // A missing object or label gives a text that no test expects, so a wrong path fails as a
    // comparison and not as a null access.
    return label ? label->Text() : "<none>";
  }
  static bool Active(HVShopScreen* shop, const std::string& path) {
    platform::GameObject* go = shop->GetGameObject().FindChild(path);
    // A child that does not exist reads as inactive, the same as one that is switched off.
    return go && go->ActiveSelf();
  }
};

TEST_F(ShopFillTest, SlotsFollowTheListedAvailableProducts) {
  HVNetworkIAP::readyToPurchase = true;
  const struct {
    const char* name;
    std::vector<std::pair<std::string, Product>> products;
    const char* percents;
    int drawn;
    std::vector<std::string> shown;  ///< itemID per filled slot
    int checked;                     ///< slot checked, 0 for none
    int hotDeal;                     ///< slot with the hot-deal mark, 0 for none
  } cases[] = {
      {"three products, slot 4 drawn",
       {{"0", Pack("a")}, {"1", Pack("b")}, {"2", Pack("c")}},
       "1,2,3",
       4,
       {"a", "b", "c"},
       0,
       3},
      {"key 1 unavailable: key 2 moves up with its mark",
       {{"0", Pack("a")}, {"1", Pack("b", false)}, {"2", Pack("c")}},
       "1,2,3",
       2,
       {"a", "c"},
       2,
       2},
      {"key 2 unavailable: no mark",
       {{"0", Pack("a")}, {"1", Pack("b")}, {"2", Pack("c", false)}, {"3", Pack("d")}},
       "1,2,3,4",
       1,
       {"a", "b", "d"},
       1,
       0},
      {"more than the slots",
       {{"0", Pack("a")}, {"1", Pack("b")}, {"2", Pack("c")}, {"3", Pack("d")}, {"4", Pack("e")}},
       "1,2,3,4,5",
       4,
       {"a", "b", "c", "d"},
       4,
       3},
      {"a missing key is skipped",
       {{"0", Pack("a")}, {"2", Pack("c")}, {"3", Pack("d")}},
       "1,2,3,4",
       1,
       {"a", "c"},
       1,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp once per test, so each row calls it again to start without the
    // previous row's shop.
    SetUp();
    HVNetworkIAP::readyToPurchase = true;
    SetProducts(c.products, c.percents);
    HVShopScreen* shop = Open(c.drawn);
    ASSERT_NE(shop, nullptr);
    // The rows are written for four slots, and five products must be cut down to that number.
    ASSERT_EQ(shop->maxItems, 4);
    EXPECT_EQ(shop->filledSlots, static_cast<int>(c.shown.size()));
    for (int k = 1; k <= shop->maxItems; ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      // Filled slots have no gaps: products that are skipped let the later ones move up, so the
      // count alone tells which slots are active.
      const bool filled = k <= static_cast<int>(c.shown.size());
      EXPECT_EQ(Active(shop, "Item_" + std::to_string(k)), filled);
      if (!filled) continue;
      HVShopItem* item = shop->Slot(k);
      EXPECT_EQ(item->itemID, c.shown[static_cast<std::size_t>(k - 1)]);
      // Slots count from 1, so a value of 0 in the row matches none of them.
      EXPECT_EQ(item->Checked(), k == c.checked);
      EXPECT_EQ(Active(shop, "Item_" + std::to_string(k) + "/HotDeal"), k == c.hotDeal);
      EXPECT_EQ(Text(shop, "Item_" + std::to_string(k) + "/Checkbox/Coins"), "60,000");
      EXPECT_EQ(Text(shop, "Item_" + std::to_string(k) + "/PriceLabel"), "4");
      EXPECT_EQ(Text(shop, "Item_" + std::to_string(k) + "/PriceLabelSmall"), ".99");
    }
    if (c.hotDeal) {
      auto* surface = shop->GetGameObject()
                          .FindChild("Item_" + std::to_string(c.hotDeal) + "/Pressed/surface/rightSurface")
                          ->GetComponent<platform::Sprite>();
      // The slot with the mark also has its pressed surface coloured red, so the mark and the
      // colour must go to the same slot.
      EXPECT_EQ(surface->color, (platform::Color{1, 0, 0, 1}));
    }
    EXPECT_EQ(shop->selectedItem.Get() != nullptr, c.checked != 0);
    EXPECT_TRUE(Active(shop, "BuyNow"));
    EXPECT_FALSE(Active(shop, "ErrorMsg"));
    EXPECT_FALSE(HVNetworkIAP::onProductsUpdated) << "cleared when it fired";
  }
}

TEST_F(ShopFillTest, PennyPotShareShowsOnlyForFeedingProductsWithAPercent) {
  HVNetworkIAP::readyToPurchase = true;
  SetProducts({{"0", Pack("a", true, "")}, {"1", Pack("b")}, {"2", Pack("c")}}, "5,10");  // one percent short
  HVShopScreen* shop = Open(1);
  // A percent of 5 is listed for this product, so it is its features and not the list that keep
  // the bonus hidden.
  EXPECT_FALSE(Active(shop, "Item_1/Checkbox/Info/Bonus")) << "does not feed the pot";
  EXPECT_TRUE(Active(shop, "Item_2/Checkbox/Info/Bonus"));
  EXPECT_EQ(Text(shop, "Item_2/Checkbox/Info/Bonus"), "10%");
  EXPECT_EQ(Text(shop, "Item_2/Checkbox/Info/Text"), "extra coins go to Penny Pot");
  EXPECT_FALSE(Active(shop, "Item_3/Checkbox/Info/Bonus")) << "no percent listed for key 2: no bonus";
  EXPECT_TRUE(Active(shop, "Item_3")) << "still sold";
}

TEST_F(ShopFillTest, NothingToOfferShowsTheErrorAndNoBuyButton) {
  const struct {
    const char* name;
    bool ready;
    bool products;
  } cases[] = {{"store not ready", false, true}, {"no product list", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    HVNetworkIAP::readyToPurchase = c.ready;
    SetProducts(c.products ? std::vector<std::pair<std::string, Product>>{{"0", Pack("a")}}
                           : std::vector<std::pair<std::string, Product>>{},
                "1");
    HVShopScreen* shop = Open(1);
    EXPECT_EQ(shop->filledSlots, 0);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Active(shop, "Item_" + std::to_string(k)));
    EXPECT_FALSE(Active(shop, "BuyNow"));
    EXPECT_TRUE(Active(shop, "ErrorMsg"));
  }
}

TEST_F(ShopFillTest, SlotsWaitInTheNAStateAndALateUpdateReachesNoClosedShop) {
  HVNetworkIAP::readyToPurchase = true;
  SetProducts({{"0", Pack("a")}}, "1");
  // Open is not used here because it fires the update at once, and the state before the update is
  // what is being looked at.
  HVShopScreen::drawPreselected = [] { return 1; };
  HVShopScreen* shop = HVComponent::GetInstance<HVShopScreen>();
  platform::Engine::Tick(1.0 / 60);
  EXPECT_EQ(Text(shop, "Item_1/Checkbox/Coins"), "N/A");
  EXPECT_FALSE(Active(shop, "Item_1/PriceLabel"));
  EXPECT_TRUE(HVComponent::InstanceExists<HVBusyCursor>()) << "busy while the prices load";
  // A copy is taken while the shop is still open, so that the callback can be called after the
  // shop has gone, as an answer arriving late would do.
  auto late = HVNetworkIAP::onProductsUpdated;
  shop->Close();
  // Closing takes effect over a frame, so the check for the missing shop comes after this tick.
  platform::Engine::Tick(1.0 / 60);
  EXPECT_FALSE(HVComponent::InstanceExists<HVShopScreen>());
  ASSERT_TRUE(late);
  late();  // no shop: nothing to fill, no crash
  // Asking for the shop's instance in the usual way would create one, so the late callback must
  // look without creating.
  EXPECT_FALSE(HVComponent::InstanceExists<HVShopScreen>());
}

TEST_F(ShopFillTest, TheShopButtonOpensTheShopAndPulsesOnlyBelowItsLimit) {
  platform::GameObject* go = platform::GameObject::Create("ShopButton");
  // The object stays inactive while its parts are put together, so the button does not start
  // before its clip and its limit are in place.
  go->SetActive(false);
  auto* anim = go->AddComponent<platform::Animation>();
  anim->SetPlayAutomatically(false);
  anim->SetClip(platform::MakeAnimationClip("Pulse", 1, platform::WrapMode::Loop));
  auto* button = go->AddComponent<Actions::ShowShop>();
  button->animationLimit = 10000;
  go->SetActive(true);
  platform::Engine::Tick(1.0 / 60);
  ASSERT_NE(button->animState, nullptr);
  const struct {
    bool authed;
    double balance;
    bool playing;
  } cases[] = {{false, 500, false}, {true, 500, true}, {true, 10000, false}, {true, 9999, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.authed) + " " + std::to_string(c.balance));
    Network::HVNetworkCore::playerAuthed = c.authed;
    HVSharedData::playerBalance.SetValue(c.balance);
    // A tenth of a second moves the one-second clip visibly off its start, so a time of 0 in the
    // resting row means that it was rewound and not merely stopped.
    platform::Engine::Tick(0.1);
    // A clip that is held at another speed can still report that it is playing, so the speed is
    // part of the condition.
    EXPECT_EQ(anim->IsPlaying("Pulse") && button->animState->Speed() == 1.0f, c.playing);
    if (!c.playing && c.authed) {
      EXPECT_FLOAT_EQ(button->animState->Time(), 0) << "rests on its first frame";
    }
  }
  // These values are static, so the login is taken back after the table, and the request flag is
  // lowered to make sure that the click is what raises it.
  Network::HVNetworkCore::playerAuthed = false;
  HVShopScreen::userRequest = false;
  button->OnClick();
  EXPECT_TRUE(HVShopScreen::userRequest);
  // Waits for at most 120 frames, two seconds of game time, and stops as soon as the shop exists.
  for (int i = 0; i < 120 && !HVComponent::InstanceExists<HVShopScreen>(); ++i) platform::Engine::Tick(1.0 / 60);
  EXPECT_TRUE(HVComponent::InstanceExists<HVShopScreen>()) << "through the fade";
}

/// The shop of a logged-in player whose store is ready, against the local server.
class ShopPurchaseTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
    // The containers are in place before the network starts. The three waits then follow in turn
    // for the login, the store and the end of the initialization, so a test begins with nothing of
    // the start-up left to come.
    net = StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([] { return HVNetworkIAP::readyToPurchase; }));
    ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  }
  /// A shop filled from the server's list, slot `drawn` (coins_60000 at 2) checked.
  HVShopScreen* OpenShop(int drawn = 2) {
    HVShopScreen::drawPreselected = [drawn] { return drawn; };
    HVShopScreen* shop = HVComponent::GetInstance<HVShopScreen>();
    // Here the update comes from the network itself, so the shop is polled until slots are filled
    // and the callback is not fired by hand.
    EXPECT_TRUE(RunUntil([shop] { return shop->filledSlots > 0; }));
    // Loads the login started may still hold the cursor; the counts below are the shop's own.
    EXPECT_TRUE(RunUntil([] { return Busy() == 0; }, 10));
    return shop;
  }
  static HVBuyStuff* Buy(HVShopScreen* shop) {
    return shop->GetGameObject().FindChild("BuyNow")->GetComponent<HVBuyStuff>();
  }
  // Asks the local server for its own record of purchases, which is independent of what the client
  // believes. If the request fails, an empty Json takes its place, so a caller's check fails
  // instead of an empty optional being read.
  static platform::Json Purchases() { return server->ControlGet("state").value_or(platform::Json())["purchases"]; }
  /// Busy-cursor requests out.
  static int Busy() {
    // The argument keeps the lookup from creating a cursor, since measuring must not change what
    // is measured. No cursor counts as no requests.
    auto* cursor = HVComponent::GetInstance<HVBusyCursor>(false);
    return cursor ? cursor->busyCount : 0;
  }
  logintest::TestNetwork* net = nullptr;
};

TEST_F(ShopPurchaseTest, TheCheckedPackIsBoughtOnceAndTheShopCloses) {
  HVShopScreen* shop = OpenShop();
  ASSERT_EQ(shop->filledSlots, 3);
  ASSERT_EQ(shop->selectedItem.Get(), shop->Slot(2));
  EXPECT_EQ(shop->Slot(2)->itemID, "coins_60000");
  const double before = HVSharedData::playerBalance.Value();
  // The cursor count and the balance are read before the tap, so that the checks below compare
  // with them and not with fixed totals.
  const int busy = Busy();
  HVBuyStuff* buy = Buy(shop);
  buy->OnClick();
  // No frame runs between the taps, so the first must lower canClick on the spot. The cursor count
  // going up by one and not two shows that the second did nothing.
  buy->OnClick();  // a second quick tap starts nothing
  EXPECT_FALSE(buy->canClick);
  EXPECT_EQ(Busy(), busy + 1);
  // From here on the shop and its button are gone, so the remaining checks read only shared data
  // and the server's record.
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<HVShopScreen>(); }));
  // The coins are waited for separately, because the shop closing does not say that the balance
  // has already been updated.
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() == before + 60000; }));
  EXPECT_TRUE(RunUntil([&] { return Busy() == busy; })) << "the busy cursor dropped";
  const auto purchases = Purchases();
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].value("product", ""), "coins_60000");
  EXPECT_EQ(purchases[0].value("state", ""), "credited");
  EXPECT_EQ(purchases[0].value("trigger", ""), "SHOP");
}

TEST_F(ShopPurchaseTest, AFailedPurchaseLeavesTheShopOpenAndTheButtonReady) {
  // The outcome is queued before the tap, so that the store has it ready when the purchase
  // arrives.
  store->outcomes.push_back({platform::FakeStore::Outcome::Kind::Fail, platform::PurchaseFailureReason::UserCancelled});
  HVShopScreen* shop = OpenShop();
  HVBuyStuff* buy = Buy(shop);
  const int busy = Busy();
  buy->OnClick();
  // The button becoming clickable again is the sign that the failure has come through, so the
  // checks after it need no further waiting.
  ASSERT_TRUE(RunUntil([buy] { return buy->canClick; }));
  EXPECT_TRUE(HVComponent::InstanceExists<HVShopScreen>());
  EXPECT_TRUE(buy->GetGameObject().GetComponent<platform::Button>()->IsEnabled());
  EXPECT_EQ(Busy(), busy);
  EXPECT_FALSE(HVNetworkIAP::onPurchaseFailed) << "its callback cleared";
  // The server has an entry although nothing was paid: the purchase is recorded before the store's
  // result and then marked as cancelled.
  EXPECT_EQ(Purchases()[0].value("state", ""), "cancelled");
}

TEST_F(ShopPurchaseTest, ATapWhileAnotherPurchaseRunsIsRefusedAndLeavesThatPurchaseItsCallbacks) {
  // A held outcome keeps the first purchase open until FinishHeld is called, which gives the tap a
  // running purchase to collide with.
  store->outcomes.push_back({platform::FakeStore::Outcome::Kind::Hold});
  int firstSucceeded = 0;
  // The callbacks are static and shared by all purchases. The counter tells whether the one set
  // here is still in place after the shop's button has been tapped.
  HVNetworkIAP::onPurchaseSuccessful = [&](const std::string&, const Network::httpGenericData&) { ++firstSucceeded; };
  HVNetworkIAP::onPurchaseFailed = nullptr;
  net->StartTask(net->Purchase("coins_10000", "offer"));
  // A payload at the store proves that the first purchase is really under way. Tapping earlier
  // could meet a purchase that has not got that far.
  ASSERT_TRUE(RunUntil([this] { return !store->payloads.empty(); }));
  HVShopScreen* shop = OpenShop();
  HVBuyStuff* buy = Buy(shop);
  const int busy = Busy();
  buy->OnClick();
  // This is checked without a frame in between, so the refusal has to happen within OnClick and
  // must also undo the button and the cursor there.
  EXPECT_TRUE(buy->canClick) << "refused through its own failure";
  EXPECT_TRUE(buy->GetGameObject().GetComponent<platform::Button>()->IsEnabled());
  EXPECT_EQ(Busy(), busy);
  ASSERT_TRUE(store->FinishHeld({platform::FakeStore::Outcome::Kind::Succeed}));
  ASSERT_TRUE(RunUntil([&] { return firstSucceeded == 1; })) << "the first purchase still hears its end";
  // The shop closes on a purchase of its own. Still being open shows that the success of the other
  // purchase was not taken for the shop's.
  EXPECT_TRUE(HVComponent::InstanceExists<HVShopScreen>());
  EXPECT_EQ(store->payloads.size(), 1u) << "no second store purchase";
}

TEST_F(ShopPurchaseTest, AReadyPotIsClaimedOnceAndItsControlGoes) {
  // The pot is set on the server before the shop opens, so that the amount arrives with the data
  // the shop is filled from.
  ASSERT_TRUE(server->Control("bonus", {{"pot", 12000}}));
  HVShopScreen* shop = OpenShop();
  HVBonusPot* pot = shop->bonus;
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(pot->pennyPotLabel->Text(), "12,000");
  // 12,000 of 10,000 would be 1.2, but the bar stops at 1, while the label above still shows the
  // full amount.
  EXPECT_FLOAT_EQ(pot->percentBar->Value(), 1) << "12,000 of 10,000";
  ASSERT_TRUE(pot->claimPennyPot->ActiveSelf()) << "ready at its threshold";
  const double before = HVSharedData::playerBalance.Value();
  pot->ClaimPennyPot();
  ASSERT_TRUE(RunUntil([pot] { return !pot->claimPennyPot->ActiveSelf(); }));
  // The whole pot is paid out, including the 2,000 above the threshold.
  EXPECT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() == before + 12000; }));
  EXPECT_EQ(Count("a/claim_penny_pot_bonus.php"), 1);
}

TEST_F(ShopPurchaseTest, TheBoxOpensOnceShowsItsCoinsAndWaitsForTheNextDay) {
  HVShopScreen* shop = OpenShop();
  UI::HVMysteryBox* box = shop->box;
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->activeBox->ActiveSelf()) << "a new player's box is ready";
  EXPECT_FALSE(box->pendingBox->ActiveSelf());
  // The prize is not known beforehand, so it is worked out as the difference in balance and then
  // compared with the text on the box.
  const double before = HVSharedData::playerBalance.Value();
  box->OpenBox();
  // The second call comes before any answer to the first, and the request count below must still
  // be one.
  box->OpenBox();  // a second tap sends nothing
  ASSERT_TRUE(RunUntil([box] { return box->boxOpened->ActiveSelf(); }));
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() > before; }));
  const double won = HVSharedData::playerBalance.Value() - before;
  EXPECT_EQ(box->coinsText->GetComponent<platform::Label>()->Text(), FormatExtensions::FormatNumber(won));
  EXPECT_FALSE(box->boxClosed->ActiveSelf());
  EXPECT_EQ(Count("a/claim_mystery_box_bonus.php"), 1);
  // The product list again, for the next ready time a day on.
  ASSERT_TRUE(RunUntil([box] { return box->timeLeft > std::chrono::hours(23); }));
  // Opening the box and switching it to the pending state are separate steps, so this has its own
  // wait with a limit of 8.
  ASSERT_TRUE(RunUntil([box] { return box->pendingBox->ActiveSelf(); }, 8));
  EXPECT_FALSE(box->activeBox->ActiveSelf());
  const std::string left = box->timeLabel->Text();
  // Some time has passed since the claim, so the label may have counted down a little. The prefix
  // accepts 23:50:00 to 23:59:59, and the full day is allowed as well.
  EXPECT_TRUE(left.starts_with("23:5") || left == "24:00:00") << left;
}

TEST_F(ShopPurchaseTest, AFailedBoxClaimShowsNoCoinsAndTheBoxStaysOpenable) {
  HVShopScreen* shop = OpenShop();
  UI::HVMysteryBox* box = shop->box;
  ASSERT_NE(box, nullptr);
  auto* coins = box->coinsText->GetComponent<platform::Label>();
  // The old text makes the wait below meaningful: the label can only become empty if the refused
  // claim clears it.
  coins->SetText("stale");
  // An earlier prize is left in the static on purpose. The refused claim must not show these 5000
  // coins as its own.
  Network::HVNetworkPlayer::mysteryBoxBonus = {"coins", 5000};  // a claim answered before
  // The shop still shows the box ready; the server refuses the claim.
  ASSERT_TRUE(server->Control("bonus", {{"mystery_ready", false}}));
  box->OpenBox();
  ASSERT_TRUE(RunUntil([&] { return coins->Text().empty(); }));
  EXPECT_FALSE(box->opened);
  EXPECT_FALSE(box->boxOpened->ActiveSelf());
  // The box must stay in its ready state after the refusal, because the same object is opened once
  // more below without reopening the shop.
  EXPECT_TRUE(box->activeBox->ActiveSelf());
  ASSERT_TRUE(server->Control("bonus", {{"mystery_ready", true}}));
  const double before = HVSharedData::playerBalance.Value();
  // The second try must get past whatever stopped double taps during the first, so the refusal has
  // to release that as well.
  box->OpenBox();
  ASSERT_TRUE(RunUntil([box] { return box->boxOpened->ActiveSelf(); }));
  EXPECT_TRUE(RunUntil([&] { return HVSharedData::playerBalance.Value() > before; }));
  // One request was refused and one was granted, so both tries reached the server.
  EXPECT_EQ(Count("a/claim_mystery_box_bonus.php"), 2);
}

}  // namespace
}  // namespace HVEngine::IAP
