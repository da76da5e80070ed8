/*
 * Checks the analytics events by swapping the social network for a fake that records what it is
 * sent. The tests cover three things: how a plain name is shortened, which name, value and
 * parameters the helper calls produce, and when the component fires on its own triggers. The
 * recorded list grows across calls, so a test clears it before the action it wants to count. The
 * scene name and player id set up by the fixture reappear in the expected parameters.
 */
#include "engine/core/HVTrackEvent.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "engine/core/HVSharedData.h"
#include "platform/core/Input.h"

namespace HVEngine::External {
namespace {

using platform::AppEventParameters;
using platform::FakeSocialNetwork;

class TrackEventTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    sdk = &FakeSocialNetwork::Install();
    platform::Engine::ActiveScene().name = "Lobby";
    // Together with the scene name above, this is the value the parameter table expects back, as
    // PLAYER_ID "42" and SCENE_NAME "Lobby".
    HVSharedData::currentPlayerID.SetValue(std::string("42"));
  }
  // The player id and the current network are global, so they are put back here; otherwise a later
  // test would start with this test's player and network.
  void TearDown() override {
    HVSharedData::currentPlayerID.SetValue(std::nullopt);
    platform::SocialNetwork::SetCurrent(nullptr);
    CoreTest::TearDown();
  }
  FakeSocialNetwork* sdk = nullptr;
};

// The limit counts characters, not bytes. With 39 letters, then é, then "bc", the input has 42
// characters; the cut keeps 40 of them, which take 41 bytes because é needs two.
TEST_F(TrackEventTest, NamesAreCutAtFortyCharactersNeverInsideOne) {
  const std::string e = "\xC3\xA9";             // é, 2 bytes
  const std::string euro = "\xE2\x82\xAC";      // €, 3 bytes
  const std::string face = "\xF0\x9F\x98\x80";  // 4 bytes
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // The last two rows hold invalid UTF-8. The unfinished "\xE2\x82" is character number 40, so it
  // stays whole and "zz" goes. Stray continuation bytes count one by one, so 41 of them become 40.
  struct Case {
    std::string name, sent;
  } cases[] = {
      {repeat("a", 45), repeat("a", 40)},
      {repeat("a", 40), repeat("a", 40)},
      {"", ""},
      {repeat("a", 39) + e + "bc", repeat("a", 39) + e},
      {repeat(euro, 41), repeat(euro, 40)},
      {repeat(face, 40) + "x", repeat(face, 40)},
      {repeat("a", 39) + "\xE2\x82" + "zz", repeat("a", 39) + "\xE2\x82"},  // a broken character counts as one
      {repeat("\x80", 41), repeat("\x80", 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sdk->events.clear();
    HVTrackEvent::Track(c.name);
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].name, c.sent);
    // An event tracked by name alone has an absent value, which differs from a value of zero.
    EXPECT_FALSE(sdk->events[0].valueToSum.has_value());
    EXPECT_TRUE(sdk->events[0].parameters.empty());
  }
}

// Parameters are compared as an ordered list, so moving a key in a helper breaks its row even when
// the content is the same.
TEST_F(TrackEventTest, EventsCarryTheirParametersInOrder) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; a row that needs a
    // local variable would not compile.
    void (*send)();
    std::string name;
    AppEventParameters parameters;
  } cases[] = {
      {[] { HVTrackEvent::TrackLogin(); }, "USER_LOGIN", {}},
      {[] { HVTrackEvent::TrackFBLogin(); },
       "fb_mobile_complete_registration",
       {{"fb_registration_method", "Facebook"}}},
      {[] { HVTrackEvent::TrackAppleLogin(); },
       "fb_mobile_complete_registration",
       {{"fb_registration_method", "Apple"}}},
      {[] { HVTrackEvent::TrackSpendCredits("Lobby_normal", "100"); },
       "SPEND_CREDITS",
       {{"fb_content_id", "Lobby_normal"}, {"fb_currency", "credits"}, {"fb_num_items", "100"}}},
      {[] { HVTrackEvent::TrackEarnCredits("Lobby_gamble", "7"); },
       "EARN_CREDITS",
       {{"fb_content_id", "Lobby_gamble"}, {"fb_currency", "credits"}, {"fb_num_items", "7"}}},
      {[] { HVTrackEvent::TrackScreen("FEATURE"); },
       "CONTENT_VIEW",
       {{"fb_content_id", "Lobby"}, {"fb_content_type", "FEATURE"}}},
      {[] { HVTrackEvent::TrackShowOffer("o1"); }, "PRESENT_OFFER", {{"fb_content_id", "o1"}, {"SCENE_NAME", "Lobby"}}},
      {[] { HVTrackEvent::TrackAutoCloseOffer("o1"); },
       "AUTOCLOSE_OFFER",
       {{"fb_content_id", "o1"}, {"SCENE_NAME", "Lobby"}}},
      {[] { HVTrackEvent::TrackAddToCart("coins1", "USD", "0.99"); },
       "PURCHASE_ADD_TO_CART",
       {{"fb_content_id", "coins1"},
        {"fb_currency", "USD"},
        {"PRICE", "0.99"},
        {"SCENE_NAME", "Lobby"},
        {"PLAYER_ID", "42"}}},
      {[] { HVTrackEvent::TrackShopOpen("OpenShopAutomaticallyAfterTheLevelUpDialog", "coins1", "USD", "0.99"); },
       "OpenShopAutomaticallyAfterTheLevelUpDialog",  // not cut
       {{"fb_content_id", "coins1"},
        {"fb_currency", "USD"},
        {"PRICE", "0.99"},
        {"SCENE_NAME", "Lobby"},
        {"PLAYER_ID", "42"}}},
      {[] { HVTrackEvent::TrackPurchaseInit("coins1", "USD", "0.99"); },
       "PURCHASE_INITIATED",
       {{"fb_content_id", "coins1"},
        {"fb_currency", "USD"},
        {"PRICE", "0.99"},
        {"SCENE_NAME", "Lobby"},
        {"PLAYER_ID", "42"}}},
      {[] { HVTrackEvent::TrackPurchaseSuccess("coins1", "USD", "0.99", "t9"); },
       "PURCHASE_SUCCESS",
       {{"fb_content_id", "coins1"},
        {"fb_currency", "USD"},
        {"PRICE", "0.99"},
        {"SCENE_NAME", "Lobby"},
        {"PLAYER_ID", "42"},
        {"TRANSACTION_ID", "t9"}}},
      {[] { HVTrackEvent::TrackPurchaseFail("coins1", "USD", "0.99", "UserCancelled"); },
       "PURCHASE_FAIL",  // no scene name, no player id
       {{"fb_content_id", "coins1"}, {"fb_currency", "USD"}, {"PRICE", "0.99"}, {"REASON", "UserCancelled"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sdk->events.clear();
    c.send();
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].name, c.name);
    EXPECT_EQ(sdk->events[0].parameters, c.parameters);
    // Events with parameters carry a value of 0.0, and the one row without parameters, USER_LOGIN,
    // carries none.
    EXPECT_EQ(sdk->events[0].valueToSum, c.parameters.empty() ? std::nullopt : std::optional<double>(0.0));
  }
  // Spending and earning credits have both run by now with three parameters apiece. A list that
  // was appended to would hold six.
  EXPECT_EQ(HVTrackEvent::fbCreditsParams.size(), 3u);  // refilled, not appended to
}

// In the first row the four reports are the first enable, the start, the second enable and the
// tap. With oneTime the same triggers give one. With onEnable alone the two activations give two.
TEST_F(TrackEventTest, TheComponentReportsOnItsTriggers) {
  struct Case {
    bool onStart, onEnable, onClick, oneTime;
    int reports;  // after start, a second enable and a tap
  } cases[] = {
      {true, true, true, false, 4},   {true, true, true, true, 1},    {false, true, true, true, 1},
      {false, true, false, false, 2}, {false, false, true, false, 1}, {false, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.onStart << c.onEnable << c.onClick << c.oneTime);
    ResetAll();
    sdk->events.clear();
    auto* button = platform::GameObject::Create("Button");
    button->AddComponent<platform::Collider>();
    // The object stays inactive until the fields are set, so the first enable already sees this
    // row's switches and event name.
    button->SetActive(false);
    auto* t = button->AddComponent<HVTrackEvent>();
    t->eventName = "EULA Accepted";
    t->onStart = c.onStart;
    t->onEnable = c.onEnable;
    t->onClick = c.onClick;
    t->oneTime = c.oneTime;
    button->SetActive(true);
    // The start trigger needs a frame to run, and it has to happen before the object is switched
    // off again below.
    Frame();
    button->SetActive(false);
    button->SetActive(true);
    platform::Input::Tap(*button);
    EXPECT_EQ(static_cast<int>(sdk->events.size()), c.reports);
    for (const auto& e : sdk->events) EXPECT_EQ(e.name, "EULA Accepted");
    // The flag is set by a report even when oneTime is off, as the first row shows with four
    // reports.
    EXPECT_EQ(t->tracked, c.reports > 0);
  }
}

}  // namespace
}  // namespace HVEngine::External
