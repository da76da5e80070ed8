// An offer's life against the fake store: its items priced and laid out,
// the one-at-a-time product fetch, the bound on a validation that never
// ends, the countdown, the automatic close, and the subclasses' rules.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/iap/HVInGameOffer.h"
#include "engine/iap/HVLowFundsDialog.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/iap/OfferCountdown.h"
#include "engine/network/HVNetworkIAP.h"
#include "engine/network/HVNetworkSettings.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/sdk/Store.h"
#include "platform/ui/Label.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::IAP::testing {
using Dialogs::testing::DialogsTest;
namespace {

using Network::HVNetworkIAP;

// Runs offers in an empty lobby scene against a fake store. SetUp installs the store but does not
// initialize it: a test that needs prices calls StoreReady(), then makes offers with MakeOffer()
// and lets time pass with Frame() or Seconds().
class SpecialOfferTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    EnterScene(HVSharedData::LobbyScene);
    store = &platform::FakeStore::Install();
    store->catalogue["offer_a"] = {"$4.99", "A", "A", "USD", true};
    // A comma decimal and a trailing currency sign after a space, so that splitting the price is
    // tested on more than the "$4.99" form.
    store->catalogue["offer_b"] = {"12,50 €", "B", "B", "EUR", true};
    store->catalogue["coins_1"] = {"$0.99", "Pack", "Pack", "USD", true};
    // The settings outlive a test, so the bound is kept here and put back in TearDown; otherwise a
    // test that shortens it would shorten it for those after it.
    savedBound = Network::HVNetworkSettings::Current().offerValidationSeconds;
  }
  void TearDown() override {
    Network::HVNetworkSettings::Current().offerValidationSeconds = savedBound;
    DialogsTest::TearDown();
    platform::Store::SetCurrent(nullptr);
  }

  // Loads an empty scene and makes a fresh dialogs root in it after a frame. MakeOffer() hangs its
  // offers under that root, so a test that changes scene must do so before making them.
  void EnterScene(const std::string& scene) {
    platform::SceneManager::RegisterScene(scene, platform::Json::parse(R"({"objects": []})"));
    platform::SceneManager::LoadScene(scene);
    Frame();
    dialogs = platform::GameObject::Create("Dialogs");
    dialogs->SetTag("RuntimeUIDialogs");
  }

  /// The store up, as the login leaves it.
  void StoreReady() {
    auto* host = platform::GameObject::Create("IAPListener");
    // Keeps the listener's object through later scene loads, as the shop listener set below points
    // into it.
    platform::Engine::DontDestroyOnLoad(host);
    auto* listener = host->AddComponent<HVNetworkIAP::IAPListener>();
    HVNetworkIAP::SetshopListener(listener);
    platform::StoreConfiguration packs;
    packs.AddConsumable("coins_1");  // the product list's; the offers' come by their own fetch
    platform::Store::Current().Initialize(listener, packs);
    // Hands over the answer to the initialization here, so that the caller finds the store up on
    // return.
    store->Deliver();
  }

  /// An item selling `product`, with the labels and the collider of its contract.
  static HVSpecialItem* AddItem(platform::GameObject& offer, const std::string& product) {
    platform::GameObject* go = platform::GameObject::Create("Item_" + product, &offer);
    // Starts disabled, so that a test can see the offer enable it on being shown.
    go->AddComponent<platform::Collider>()->SetEnabled(false);
    auto* item = go->AddComponent<HVSpecialItem>();
    item->productID_Google = product;
    platform::GameObject::Create("Checkbox", go)->SetActive(false);
    for (const char* name : {"BigLabel", "SmallLabel", "Currency"})
      platform::GameObject::Create(name, go)->AddComponent<platform::Label>();
    return item;
  }

  // Builds the offer with its items as children. The offer takes up its work in the frames that
  // follow, so a caller can still set fields such as lifetime, keepAlive or url on the result,
  // provided it does so before running a frame.
  template <class T = HVSpecialOffer>
  T* MakeOffer(const std::string& name, std::initializer_list<std::string> products) {
    platform::GameObject* go = platform::GameObject::Create(name, dialogs);
    T* offer = go->AddComponent<T>();
    for (const std::string& p : products) AddItem(*go, p);
    return offer;
  }

  // The fake store logs its calls as text, so a fetch is known by how its entry begins, whatever
  // follows the name.
  static int Fetches(const platform::FakeStore& s) {
    int n = 0;
    for (const std::string& call : s.calls)
      if (call.starts_with("FetchAdditionalProducts")) ++n;
    return n;
  }

  platform::FakeStore* store = nullptr;
  platform::GameObject* dialogs = nullptr;
  double savedBound = 60;
};

TEST_F(SpecialOfferTest, ItemsArePricedLaidOutAndTheOfferShowsOnceAllAre) {
  StoreReady();
  HVSpecialOffer* offer = MakeOffer("Offer", {"offer_a", "offer_b"});
  auto* b = offer->GetGameObject().FindChild("Item_offer_b")->GetComponent<HVSpecialItem>();
  b->autoSelect = true;
  platform::GameObject* big = b->GetGameObject().FindChild("BigLabel");
  // Position, scale and width are given odd values so that the layout checked below cannot come
  // out right by default.
  big->GetTransform().SetLocalPosition({10, 5, 0});
  big->GetTransform().SetLocalScale({2, 1, 1});
  big->GetComponent<platform::Label>()->width = 40;
  b->GetGameObject().FindChild("SmallLabel")->GetTransform().SetLocalPosition({0, 7, 0});
  Frame();
  EXPECT_EQ(Fetches(*store), 1);
  EXPECT_TRUE(HVSpecialOffer::requestPending());
  EXPECT_FALSE(offer->isActive) << "the store has not priced them yet";
  // Long enough for the store to answer and for the offer to look again and find both items
  // priced.
  Seconds(2.5);
  EXPECT_FALSE(HVSpecialOffer::requestPending()) << "the store's answer lowers it";
  ASSERT_TRUE(offer->isActive);
  EXPECT_EQ(Fetches(*store), 1) << "one fetch per offer";
  // "12,50 €" is taken apart in three: the whole part "12", the rest ",50" with its separator, and
  // " €" with its space. Price holds the number without the currency.
  EXPECT_EQ(b->Price, "12,50");
  EXPECT_EQ(b->GetGameObject().FindChild("BigLabel")->GetComponent<platform::Label>()->Text(), "12");
  EXPECT_EQ(b->GetGameObject().FindChild("SmallLabel")->GetComponent<platform::Label>()->Text(), ",50");
  EXPECT_EQ(b->GetGameObject().FindChild("Currency")->GetComponent<platform::Label>()->Text(), " €");
  // Beside a label 40 wide at scale 2 around x 10: the small part at 10 + 40 - 0.2, the currency at 10 - 40.
  const platform::Vec3 small = b->GetGameObject().FindChild("SmallLabel")->GetTransform().LocalPosition();
  // Width 40 at scale 2 covers 80, which is 40 to either side of x 10: the right edge is 50, less
  // 0.2, and the left edge is -30.
  EXPECT_FLOAT_EQ(small.x, 49.8F);
  // The small label keeps its own height of 7 and does not take the big label's 5; the layout
  // moves it sideways.
  EXPECT_FLOAT_EQ(small.y, 7.0F);
  EXPECT_FLOAT_EQ(b->GetGameObject().FindChild("Currency")->GetTransform().LocalPosition().x, -30.0F);
  EXPECT_TRUE(b->Checked()) << "autoSelect";
  EXPECT_EQ(offer->selectedItem.Get(), b);
  EXPECT_TRUE(b->GetGameObject().GetComponent<platform::Collider>()->Enabled()) << "tappable once shown";
  // A tap on the other item moves the check.
  auto* a = offer->GetGameObject().FindChild("Item_offer_a")->GetComponent<HVSpecialItem>();
  a->OnClick();
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
}

/// A store whose product fetches wait until the test answers them.
struct HeldController : platform::StoreController {
  // One fetch as it came in. Entries are not removed, so an index stays good for Answer() after
  // later fetches arrive. The failure callback is not kept: a held fetch either succeeds or stays
  // open.
  struct Fetch {
    std::vector<std::string> ids;
    std::function<void()> onSuccess;
  };
  // Products answered so far. Map nodes do not move, so a pointer given out by ProductWithID()
  // stays good while further answers add products.
  std::map<std::string, platform::StoreProduct, std::less<>> known;
  std::vector<Fetch> fetches;
  // Null until Answer() has made the product known, which is how an offer sees that it is not
  // priced yet.
  const platform::StoreProduct* ProductWithID(std::string_view id) const override {
    const auto it = known.find(id);
    return it == known.end() ? nullptr : &it->second;
  }
  std::vector<platform::StoreProduct> AllProducts() const override { return {}; }
  void InitiatePurchase(std::string_view, std::string_view) override {}
  void ConfirmPendingPurchase(const platform::StoreProduct&) override {}
  void FetchAdditionalProducts(const std::vector<std::string>& ids, std::function<void()> onSuccess,
                               std::function<void(platform::StoreInitFailureReason)>) override {
    fetches.push_back({ids, std::move(onSuccess)});
  }
  /// Answers fetch `n`: its products become known, priced.
  void Answer(std::size_t n) {
    for (const std::string& id : fetches[n].ids) {
      platform::StoreProduct& p = known[id];
      p.id = id;
      p.availableToPurchase = true;
      p.localizedPriceString = "$1.99";
    }
    // Comes last, so that a callback looking the products up finds them priced.
    fetches[n].onSuccess();
  }
};

TEST_F(SpecialOfferTest, AnOfferGoneBeforeTheStoreAnswersLeavesTheFetchToTheNext) {
  StoreReady();
  HeldController held;
  // Must follow StoreReady(), which makes the listener. From here the offers' fetches land in the
  // held list and not in the fake store.
  HVNetworkIAP::shopListener()->_controller = &held;
  HVSpecialOffer* first = MakeOffer("First", {"offer_a"});
  Frame();
  ASSERT_EQ(held.fetches.size(), 1u);
  ASSERT_TRUE(HVSpecialOffer::requestPending());
  HVSpecialOffer* second = MakeOffer("Second", {"offer_b"});
  Seconds(1.5);
  EXPECT_EQ(held.fetches.size(), 1u) << "the second waits for the first's fetch";
  // The pending flag is shared between offers. If it stayed raised after its offer was destroyed,
  // the second could not fetch.
  platform::Engine::Destroy(&first->GetGameObject());
  Frame();
  EXPECT_FALSE(HVSpecialOffer::requestPending()) << "lowered with the offer that raised it";
  Seconds(1.1);
  ASSERT_EQ(held.fetches.size(), 2u);
  EXPECT_TRUE(HVSpecialOffer::requestPending());
  // The callback outlives its offer, so it must neither touch the destroyed object nor lower a
  // flag that by now stands for the second offer's fetch.
  held.Answer(0);  // the first offer's answer, after it is gone
  EXPECT_TRUE(HVSpecialOffer::requestPending()) << "a stale answer leaves the second's fetch alone";
  held.Answer(1);
  EXPECT_FALSE(HVSpecialOffer::requestPending());
  Seconds(2.2);
  EXPECT_TRUE(second->isActive);
  // The listener goes on using its controller, while the held one ends with this test, so the fake
  // store is put back first.
  HVNetworkIAP::shopListener()->_controller = store;
}

TEST_F(SpecialOfferTest, AnOfferNeverPricedIsReleasedAtItsBoundWithALogLine) {
  // Seconds. The checks fall on either side of it: after 4 s the offer is still there, after 6.5 s
  // it has gone.
  Network::HVNetworkSettings::Current().offerValidationSeconds = 5;
  const struct {
    const char* product;
    bool storeUp;
    const char* why;
  } cases[] = {{"no_such_product", true, "never priced"}, {"offer_a", false, "never became ready"}};
  // Two ways of never being priced, each with its own log text: the store is up but does not know
  // the product, or there is no shop listener at all. The second case takes away the listener the
  // first has set up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    platform::LogCapture log;
    if (c.storeUp && !HVNetworkIAP::shopListener()) StoreReady();
    if (!c.storeUp) HVNetworkIAP::SetshopListener(nullptr);
    HVSpecialOffer* offer = MakeOffer("Unpriced", {c.product});
    const platform::Handle<HVSpecialOffer> handle(offer);
    Seconds(4);
    ASSERT_TRUE(handle.Get()) << "still waiting within the bound";
    EXPECT_FALSE(offer->isActive);
    Seconds(2.5);
    EXPECT_FALSE(handle.Get());
    EXPECT_TRUE(log.Contains("released unseen")) << log.Text();
    EXPECT_TRUE(log.Contains(c.why)) << log.Text();
    // A released offer must lower the shared flag as well, or the next one made would wait for a
    // fetch that nobody is running.
    EXPECT_FALSE(HVSpecialOffer::requestPending());
  }
}

TEST_F(SpecialOfferTest, AnOfferMadeBeforeTheStoreWaitsForIt) {
  HVSpecialOffer* offer = MakeOffer("Early", {"offer_a"});
  // With no shop listener the offer keeps waiting and asks for nothing. It fetches once the store
  // comes up, without having to be made again.
  Seconds(3);
  EXPECT_EQ(Fetches(*store), 0);
  StoreReady();
  Seconds(3);
  EXPECT_EQ(Fetches(*store), 1);
  EXPECT_TRUE(offer->isActive);
}

TEST_F(SpecialOfferTest, TheCountdownReadsWholeHoursAndTheEndReleasesAtOnce) {
  // Microseconds left against the text shown. Hours run past 24 and do not turn into days, a part
  // of a second is dropped (25 h and 999,999 microseconds still reads 25:00:00), and a time
  // already past reads zero.
  const struct {
    std::int64_t left;
    const char* text;
  } cases[] = {{(1 * 3600 + 59 * 60 + 30) * 1'000'000LL, "01:59:30"},
               {30 * 3600 * 1'000'000LL, "30:00:00"},
               {25 * 3600 * 1'000'000LL + 999'999, "25:00:00"},
               {0, "00:00:00"},
               {-5'000'000, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatTimeLeft(c.left), c.text) << c.left;

  // With no items there is nothing to price, so the offer can show without the store being up.
  HVSpecialOffer* offer = MakeOffer("Timed", {});
  offer->timerLabel = platform::GameObject::Create("Timer", &offer->GetGameObject())->AddComponent<platform::Label>();
  offer->timedObjectsContainer = platform::GameObject::Create("Timed", &offer->GetGameObject());
  // Off at first, so that the offer turning it on can be seen.
  offer->timedObjectsContainer->SetActive(false);
  // Ends 3.5 s from now, between the check at 1.2 s and the one at 4.2 s.
  offer->expire_time = Now() + 3'500'000;
  const platform::Handle<HVSpecialOffer> handle(offer);
  Seconds(1.2);
  ASSERT_TRUE(offer->isActive);
  EXPECT_TRUE(offer->timedObjectsContainer->ActiveSelf());
  EXPECT_EQ(offer->timerLabel->Text().substr(0, 7), "00:00:0");
  Seconds(3);
  EXPECT_FALSE(handle.Get()) << "released at once at its end, no fade";
}

TEST_F(SpecialOfferTest, AFailedPurchaseRestartsTheAutomaticClose) {
  StoreReady();
  HVSpecialOffer* offer = MakeOffer("Short", {"offer_a"});
  offer->lifetime = 30;
  Seconds(2.2);
  ASSERT_TRUE(offer->isActive);
  offer->OnClick();
  EXPECT_TRUE(offer->canClick) << "no item checked: nothing happens";
  EXPECT_TRUE(offer->lastFailure.empty());
  // Uses up well over half of the 30 s, so that a restarted close can be told from one that was
  // not.
  Seconds(18);
  HVSpecialItem* item = offer->items.front().Get();
  offer->Select(item);
  // No network component here: the purchase fails at once, through the offer's own failure path.
  offer->OnClick();
  EXPECT_EQ(offer->lastFailure, "BILLER NOT READY");
  EXPECT_TRUE(offer->canClick);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVBusyCursor>()) << "the busy cursor dropped";
  const platform::Handle<HVSpecialOffer> handle(offer);
  // By now about 47 s have passed since the offer showed. A close still counted from then would
  // have come at 30 s; counted from the failure it is at 29 s.
  Seconds(29);
  ASSERT_TRUE(handle.Get());
  EXPECT_FALSE(offer->isClosing) << "30 s from the failure, not from the activation";
  Seconds(2);
  // The offer may already be gone, so the handle is tested before the pointer is followed.
  EXPECT_TRUE(!handle.Get() || offer->isClosing);
}

TEST_F(SpecialOfferTest, OrdinaryOffersWaitForEachOtherAKeptAliveOneDoesNot) {
  HVSpecialOffer* first = MakeOffer("First", {});
  HVSpecialOffer* second = MakeOffer("Second", {});
  HVSpecialOffer* kept = MakeOffer("Kept", {});
  kept->keepAlive = true;
  Seconds(2.5);
  // On two bools this holds when exactly one is set. Which of the two goes first is left open, and
  // the lines below work with either.
  EXPECT_TRUE(first->isActive != second->isActive) << "one of the two";
  EXPECT_TRUE(kept->isActive);
  HVSpecialOffer* waiting = first->isActive ? second : first;
  platform::Engine::Destroy(&(first->isActive ? first : second)->GetGameObject());
  Seconds(1.2);
  EXPECT_TRUE(waiting->isActive) << "within about a second";
}

TEST_F(SpecialOfferTest, OffersAskTheSceneTheirSubclassAllows) {
  // Outside the lobby an ordinary offer waits; the low-funds offer shows, once per run.
  EnterScene("SomeGame");
  HVSpecialOffer* lobbyOnly = MakeOffer("LobbyOnly", {});
  HVLowFundsDialog* low = MakeOffer<HVLowFundsDialog>("LowFunds", {});
  Seconds(2.5);
  EXPECT_FALSE(lobbyOnly->isActive);
  ASSERT_TRUE(low->isActive);
  EXPECT_TRUE(HVComponent::ModalExists()) << "the low-funds offer is modal once shown";
  // Made while the first is still showing. It has to go by itself, without being shown and without
  // disturbing the first.
  HVLowFundsDialog* again = MakeOffer<HVLowFundsDialog>("LowFundsAgain", {});
  const platform::Handle<HVLowFundsDialog> second(again);
  Frame();
  Frame();
  EXPECT_FALSE(second.Get()) << "a second one in the run releases itself";
  // The modal block must end with the offer even when it is destroyed outright and not closed.
  platform::Engine::Destroy(&low->GetGameObject());
  Frame();
  EXPECT_FALSE(HVComponent::ModalExists());
}

TEST_F(SpecialOfferTest, AnInGameOfferNoLongerListedClosesWithAFade) {
  EnterScene("SomeGame");
  // The offer counts as listed while its url is a key here, so the entry is made before the offer
  // runs its first frame.
  HVSharedData::validGameOffers["https://offers/a"] = true;
  auto* offer = MakeOffer<HVInGameOffer>("InGame", {});
  offer->url = "https://offers/a";
  offer->isModal = true;
  Seconds(1.2);
  ASSERT_TRUE(offer->isActive);
  EXPECT_TRUE(HVComponent::ModalExists());
  const platform::Handle<HVInGameOffer> handle(offer);
  HVSharedData::validGameOffers.clear();
  // Short, since the offer has to notice the missing entry in a fixed step and not at a slower,
  // once-a-second look.
  Seconds(0.03);
  EXPECT_TRUE(!handle.Get() || offer->isClosing) << "within a fixed step";
  // Time for the fade to run out and the offer to be released.
  Seconds(1);
  EXPECT_FALSE(handle.Get());
  EXPECT_FALSE(HVComponent::ModalExists()) << "its block goes with it";
}

}  // namespace
}  // namespace HVEngine::IAP::testing
