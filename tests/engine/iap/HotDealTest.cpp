// The hot-deal tile: its countdown text, the tiles it takes the place of
// (given back at its expiry, those still there) and a tap whose offer never
// shows.
#include <cstdint>
#include <string>

#include "engine/iap/HVHotDeal.h"
#include "engine/network/HVNetworkPlayer.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::IAP::testing {
using Dialogs::testing::DialogsTest;
namespace {

// Times here are in microseconds: 3900 * kSecond is 3,900,000,000 and reads as 01:05:00.
constexpr std::int64_t kSecond = 1'000'000;

TEST(HotDealTimeTest, WholeHoursMinutesSeconds) {
  // Hours don't roll over into days, so thirty hours stay 30:00:00. A started second is cut rather
  // than rounded: 59.999999 s reads 00:00:59. A time already past shows zeros instead of a
  // negative value.
  const struct {
    std::int64_t left;
    const char* text;
  } cases[] = {{30 * 3600 * kSecond, "30:00:00"}, {3900 * kSecond, "01:05:00"}, {59 * kSecond + 999'999, "00:00:59"},
               {0, "00:00:00"},                   {-kSecond, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(HVHotDeal::FormatTimeLeft(c.left), c.text) << c.left;
}

class HotDealTest : public DialogsTest {
 protected:
  platform::GameObject* container = nullptr;
  void SetUp() override {
    DialogsTest::SetUp();
    container = platform::GameObject::Create("Deals");
  }
  // Tiles share one parent because a deal takes the place of its siblings; a tile created
  // elsewhere would not take part.
  platform::GameObject* Tile(const char* name) {
    platform::GameObject* go = platform::GameObject::Create(name);
    go->GetTransform().SetParent(&container->GetTransform());
    return go;
  }
  HVHotDeal* Deal(const char* name, std::int64_t expire) {
    platform::GameObject* go = Tile(name);
    // The object stays inactive until the expiry, label and collider are in place, so the deal is
    // first activated with its setup complete. The frame after activation lets it hide the other
    // tiles and write its text before the test looks.
    go->SetActive(false);
    auto* deal = go->AddComponent<HVHotDeal>();
    deal->expire_time = expire;
    deal->timerLabel = platform::GameObject::Create("Timer")->AddComponent<platform::Label>();
    go->AddComponent<platform::Collider>();
    go->SetActive(true);
    Frame();
    return deal;
  }
};

TEST_F(HotDealTest, ALaterTileHidesTheEarlierOneAndItsExpiryGivesBackThoseStillThere) {
  platform::GameObject* plain = Tile("Plain");
  platform::GameObject* hidden = Tile("Hidden");
  hidden->SetActive(false);
  HVHotDeal* first = Deal("First", Now() + 10 * kSecond);
  EXPECT_FALSE(plain->ActiveSelf());
  EXPECT_EQ(first->timerLabel->Text(), "00:00:10");
  // Held by handle because the tile is destroyed at its expiry, when a raw pointer would dangle.
  platform::Handle<HVHotDeal> second(Deal("Second", Now() + 5 * kSecond));
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  // Six seconds pass the second tile's expiry at 5 but not the first's at 10. The five after that
  // bring the total to about 11, past the first's as well.
  Seconds(6);
  EXPECT_EQ(second.Get(), nullptr) << "released at its expiry";
  ASSERT_TRUE(first->GetGameObject().ActiveSelf()) << "shown again, its own time still running";
  EXPECT_FALSE(plain->ActiveSelf());
  Seconds(5);
  EXPECT_TRUE(plain->ActiveSelf()) << "the first tile's expiry gives its tile back";
  EXPECT_FALSE(hidden->ActiveSelf()) << "a tile hidden before stays hidden";

  // A hidden tile destroyed meanwhile is skipped.
  HVHotDeal* third = Deal("Third", Now() + 20 * kSecond);
  platform::Handle<HVHotDeal> fourth(Deal("Fourth", Now() + 2 * kSecond));
  HVComponent::SafeDestroy(&third->GetGameObject());
  Frame();
  Seconds(3);
  EXPECT_EQ(fourth.Get(), nullptr);
  EXPECT_FALSE(HVComponent::InstanceExists<HVHotDeal>());
}

TEST_F(HotDealTest, ATapWhoseOfferNeverShowsLeavesTheTileTappable) {
  auto* net = platform::GameObject::Create("Network")->AddComponent<Network::HVNetworkPlayer>();
  net->online = false;
  // With an expiry of 0 the tile is not released: it is still read after three seconds have run.
  HVHotDeal* deal = Deal("Deal", 0);
  deal->bundle_key = "client.purchase_specials.unknown";
  auto* collider = deal->GetGameObject().GetComponent<platform::Collider>();
  deal->OnClick();  // no such offer: nothing shows
  Seconds(3);
  EXPECT_TRUE(deal->canShowOffer);
  EXPECT_TRUE(collider->Enabled());
  EXPECT_EQ(deal->activations, 0);
}

}  // namespace
}  // namespace HVEngine::IAP::testing
