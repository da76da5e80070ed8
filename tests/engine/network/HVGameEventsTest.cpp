/*
 * Checks how due game events are offered to registered handlers, how they end up in the
 * acknowledgement text, and how handlers of destroyed components disappear. The handlers here
 * write each call into one list, so a test sees who was asked and in what order. HVGameEvents
 * holds its queue, handlers and viewed times outside any object, so the fixture resets the engine
 * and empties the list before and after a test.
 */
#include "engine/network/HVGameEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/HVSharedMethods.h"
#include "platform/core/Core.h"

namespace HVEngine::Network {
namespace {

std::vector<std::string> offered;  ///< "<handler>:<created_time>"

bool TakesAwards(const EventData& e) {
  offered.push_back("awards:" + std::to_string(e.created_time));
  if (e.event != "award") return false;
  HVGameEvents::MarkAsViewed(e);
  return true;
}
// Returns true without marking, so the jackpot stays out of the acknowledgement text and is
// offered again on the next pass.
bool TakesJackpotsWithoutMarking(const EventData& e) {
  offered.push_back("jackpots:" + std::to_string(e.created_time));
  return e.event == "game jackpot";
}

class GameNetwork : public HVComponent {
  HV_COMPONENT(GameNetwork, HVComponent)
 public:
  bool AwardHandler(const EventData& e) {
    offered.push_back("bound:" + std::to_string(e.created_time));
    return false;
  }
};

class GameEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    offered.clear();
  }
  void TearDown() override { SetUp(); }
  static EventData Event(std::int64_t createdTime, const char* type) {
    EventData e;
    e.created_time = createdTime;
    e.event = type;
    return e;
  }
  // Event times are microseconds: now + 1'000'000 is one second ahead.
  static std::int64_t Now() { return HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()); }
};

TEST_F(GameEventsTest, DueEventsGoToTheFirstHandlerThatTakesThem) {
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&TakesJackpotsWithoutMarking>());
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&TakesAwards>());
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&TakesAwards>());  // twice: one entry
  EXPECT_EQ(HVGameEvents::eventHandlers.size(), 2u);

  const std::int64_t now = Now();
  // The last event is the oldest yet is offered last: the queue is worked through in its own
  // order, not by time.
  HVGameEvents::eventQueue = {Event(now - 2, "game jackpot"), Event(now - 1, "award"), Event(now + 1'000'000, "award"),
                              Event(now - 3, "unknown")};
  HVGameEvents::ProcessEvents();
  const std::string a = std::to_string(now - 2), b = std::to_string(now - 1), d = std::to_string(now - 3);
  // The taken jackpot stops at the first handler; the award and the unknown event pass on to the
  // second.
  EXPECT_EQ(offered, (std::vector<std::string>{"jackpots:" + a, "jackpots:" + b, "awards:" + b, "jackpots:" + d,
                                               "awards:" + d}));
  // The award marked itself, nobody took the unknown one: both are acknowledged; the
  // jackpot was taken but not yet shown, so it is not.
  EXPECT_EQ(HVGameEvents::BuildEventsString(), b + "," + d);

  offered.clear();
  platform::Engine::GetVirtualClock()->Advance(2.0);
  HVGameEvents::ProcessEvents();  // viewed ones are not offered again; the future one is now due
  const std::string c = std::to_string(now + 1'000'000);
  EXPECT_EQ(offered, (std::vector<std::string>{"jackpots:" + a, "jackpots:" + c, "awards:" + c}));
  // The text follows the order of marking: d is older than b but stands after it.
  EXPECT_EQ(HVGameEvents::BuildEventsString(), b + "," + d + "," + c);
}

TEST_F(GameEventsTest, AcknowledgementText) {
  struct Case {
    std::vector<std::int64_t> marked;
    const char* text;
  };
  for (const Case& c : {Case{{}, ""}, Case{{1767225600000000, 5}, "1767225600000000,5"}, Case{{7, 7, 3}, "7,3"}}) {
    HVGameEvents::eventsViewed.clear();
    for (std::int64_t t : c.marked) HVGameEvents::MarkAsViewed(Event(t, "x"));
    // A null event adds nothing, so the expected text stays the same.
    HVGameEvents::MarkAsViewed(nullptr);
    EXPECT_EQ(HVGameEvents::BuildEventsString(), c.text);
  }
}

TEST_F(GameEventsTest, HandlerOfADestroyedComponentIsDropped) {
  auto* network = platform::GameObject::Create("Net")->AddComponent<GameNetwork>();
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&GameNetwork::AwardHandler>(network));
  // The same method on the same component counts as one entry; with TakesAwards that makes two.
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&GameNetwork::AwardHandler>(network));
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&TakesAwards>());
  EXPECT_EQ(HVGameEvents::eventHandlers.size(), 2u);
  HVGameEvents::eventQueue = {Event(1, "award")};
  HVGameEvents::ProcessEvents();
  EXPECT_EQ(offered, (std::vector<std::string>{"bound:1", "awards:1"}));

  offered.clear();
  // The first pass marked the event as viewed; uncleared, it would not be offered again.
  HVGameEvents::eventsViewed.clear();
  platform::Engine::Destroy(&network->GetGameObject());
  platform::Engine::Tick(1.0 / 60);
  HVGameEvents::ProcessEvents();
  EXPECT_EQ(offered, (std::vector<std::string>{"awards:1"}));
  EXPECT_EQ(HVGameEvents::eventHandlers.size(), 1u);
}

}  // namespace
}  // namespace HVEngine::Network
