/*
 * Pins down how an HVSharedValue stores a value, tells its listeners about changes and turns
 * itself into text. A listener is registered together with an owner component; SetValue compares
 * old and new, walks the listeners and drops those whose owner is gone. The wrappers also share
 * the static list HVSharedBase::sharedData, which they join when built and leave when destroyed,
 * and through which ClearAllListeners reaches them. The tests therefore cover equality per kind of
 * value, owner lifetime, callbacks that change the value or the list during a walk, and number
 * formats.
 */
#include "engine/core/HVSharedValue.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "engine/core/HVSharedData.h"

namespace HVEngine {
namespace {

using platform::GameObject;

class ValueOwner : public platform::Component {
  HV_COMPONENT(ValueOwner, platform::Component)
};

class SharedValueTest : public testing::CoreTest {
 protected:
  // Each call makes a separate game object, so one owner can be destroyed without touching the
  // others.
  static ValueOwner* Owner() { return GameObject::Create("Owner")->AddComponent<ValueOwner>(); }
};

TEST_F(SharedValueTest, NotifiesOnlyOnChangeUnlessForcedAndCallsDuplicatesTwice) {
  HVSharedInt value{5};
  ValueOwner* owner = Owner();
  std::vector<int> seen;
  value.RegisterListener(owner, [&](const int& v) { seen.push_back(v); });
  // The same owner registers twice, and neither registration replaces the other; the factor 10
  // tells the two callbacks apart and shows that they run in order of registration.
  value.RegisterListener(owner, [&](const int& v) { seen.push_back(v * 10); });

  value.SetValue(5);
  EXPECT_TRUE(seen.empty());
  value.SetValue(6);
  EXPECT_EQ(seen, (std::vector<int>{6, 60}));
  // Passing false as the second argument skips the comparison, so listeners hear the unchanged 6
  // again.
  value.SetValue(6, false);
  EXPECT_EQ(seen, (std::vector<int>{6, 60, 6, 60}));
  EXPECT_EQ(value.Value(), 6);
}

TEST_F(SharedValueTest, DeadOwnersAreSkippedAndDroppedWhileSafeDestroyedOnesStillHearThisFrame) {
  HVSharedDouble value{0.0};
  ValueOwner* gone = Owner();
  ValueOwner* released = Owner();
  ValueOwner* kept = Owner();
  std::vector<std::string> seen;
  value.RegisterListener(gone, [&](const double&) { seen.push_back("gone"); });
  value.RegisterListener(released, [&](const double&) { seen.push_back("released"); });
  value.RegisterListener(kept, [&](const double&) { seen.push_back("kept"); });
  // A listener with a null owner is accepted here but treated like one whose owner has died: it is
  // not called, and the next notification removes it.
  value.RegisterListener(nullptr, [&](const double&) { seen.push_back("nobody"); });

  platform::Engine::Destroy(&gone->GetGameObject());
  // The frame lets the destruction finish, so this owner is really gone before the value changes.
  Frame();
  HVComponent::SafeDestroy(&released->GetGameObject());
  value.SetValue(1);
  // Owners count as gone by the engine's rules only; the same-frame dead set is not consulted.
  EXPECT_EQ(seen, (std::vector<std::string>{"released", "kept"}));
  // Four were registered; the walk removed the destroyed owner's listener and the ownerless one,
  // leaving released and kept.
  EXPECT_EQ(value.ListenerCount(), 2u);

  Frame();
  seen.clear();
  value.SetValue(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"kept"}));
  EXPECT_EQ(value.ListenerCount(), 1u);
}

TEST_F(SharedValueTest, ClearAllListenersSilencesEveryValueAndKeepsContents) {
  HVSharedBool flag{false};
  HVSharedString text{std::string("a")};
  ValueOwner* owner = Owner();
  int calls = 0;
  flag.RegisterListener(owner, [&](const bool&) { ++calls; });
  text.RegisterListener(owner, [&](const std::optional<std::string>&) { ++calls; });

  // The call goes through the base class, without naming a value, and reaches both although they
  // hold different types.
  HVSharedBase::ClearAllListeners();
  flag.SetValue(true);
  text.SetValue(std::string("b"));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(flag.Value());
  EXPECT_EQ(text.Value(), "b");
}

TEST_F(SharedValueTest, EqualityFollowsTheKindOfValue) {
  ValueOwner* owner = Owner();
  int calls = 0;

  HVSharedString text{std::string("abc")};
  std::vector<std::optional<std::string>> texts;
  text.RegisterListener(owner, [&](const std::optional<std::string>& v) { texts.push_back(v); });
  // Strings compare by content, and two empty optionals are equal, so of these three calls only
  // the change from "abc" to nullopt is reported.
  text.SetValue(std::string("ab") + "c");  // equal content in another object
  text.SetValue(std::nullopt);
  text.SetValue(std::nullopt);
  EXPECT_EQ(texts, (std::vector<std::optional<std::string>>{std::nullopt}));

  using Record = std::shared_ptr<PlayerBonusData>;
  auto first = std::make_shared<PlayerBonusData>();
  HVSharedValue<Record> record{first};
  std::vector<Record> records;
  record.RegisterListener(owner, [&](const Record& v) { records.push_back(v); });
  record.SetValue(first);                                      // same object
  // Shared pointers compare by identity, not by what they point to: a copy with equal fields
  // counts as a change.
  record.SetValue(std::make_shared<PlayerBonusData>(*first));  // equal fields, new object
  record.SetValue(nullptr);
  record.SetValue(nullptr);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0], first);
  EXPECT_EQ(records[1], nullptr);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  HVSharedDouble number{nan};
  HVSharedFloat single{0.0f};
  number.RegisterListener(owner, [&](const double&) { ++calls; });
  single.RegisterListener(owner, [&](const float&) { ++calls; });
  number.SetValue(nan);
  single.SetValue(-0.0f);
  // NaN counts as equal to NaN here, unlike with the built-in operator, which would notify on
  // every repeated NaN. Zero and negative zero are equal too, so neither call notifies.
  EXPECT_EQ(calls, 0);
  number.SetValue(0.0);
  single.SetValue(std::numeric_limits<float>::quiet_NaN());
  single.SetValue(std::numeric_limits<float>::quiet_NaN());
  // One call is for NaN to 0.0 and one for zero to NaN; the repeated NaN adds none.
  EXPECT_EQ(calls, 2);
}

TEST_F(SharedValueTest, TextsInThePlatformsDefaultAndNumberFormats) {
  struct Case {
    // A function per case lets one table hold wrappers of different value types.
    std::function<std::string()> text;
    const char* expected;
  };
  // The rows cover rounding, digit grouping and the switch to an exponent, which comes at 1E+15
  // and below 0.0001. "N" alone means two decimals, "D5" pads with zeros to five digits, and the
  // unknown format "Q7" falls back to the default text. Strings ignore the format, while an empty
  // string value and a null record give empty text.
  const Case cases[] = {
      {[] { return HVSharedBool(true).ToString(); }, "True"},
      {[] { return HVSharedBool(false).ToString(); }, "False"},
      {[] { return HVSharedDouble(1234567.0).ToString("N0"); }, "1,234,567"},
      {[] { return HVSharedDouble(1234567.5).ToString("N0"); }, "1,234,568"},
      {[] { return HVSharedDouble(999999.999).ToString("N2"); }, "1,000,000.00"},
      {[] { return HVSharedDouble(0.125).ToString("N2"); }, "0.13"},  // ties go away from zero
      {[] { return HVSharedDouble(2.675).ToString("F2"); }, "2.67"},  // just below the tie in binary
      {[] { return HVSharedDouble(-1234.5).ToString("N"); }, "-1,234.50"},
      {[] { return HVSharedDouble(0.1).ToString(); }, "0.1"},
      {[] { return HVSharedDouble(123456789.0).ToString(); }, "123456789"},
      {[] { return HVSharedDouble(1e15).ToString(); }, "1E+15"},
      {[] { return HVSharedDouble(0.0001).ToString(); }, "0.0001"},
      {[] { return HVSharedDouble(0.00001).ToString(); }, "1E-05"},
      {[] { return HVSharedDouble(3.5).ToString("Q7"); }, "3.5"},
      {[] { return HVSharedFloat(0.1f).ToString(); }, "0.1"},
      {[] { return HVSharedInt(-1234567).ToString("N0"); }, "-1,234,567"},
      {[] { return HVSharedInt(1000).ToString("N"); }, "1,000.00"},
      {[] { return HVSharedInt(42).ToString("D5"); }, "00042"},
      {[] { return HVSharedLong(std::numeric_limits<std::int64_t>::min()).ToString("N0"); },
       "-9,223,372,036,854,775,808"},
      {[] { return HVSharedString().ToString(); }, ""},
      {[] { return HVSharedString(std::string("abc")).ToString("N0"); }, "abc"},
      {[] { return HVSharedValue<std::shared_ptr<PlayerBonusData>>().ToString(); }, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].text(), cases[i].expected) << "case " << i;
}

TEST_F(SharedValueTest, ReentrantCallbacksSeeTheValueOfTheMomentAndTheListAsTheWalkBegan) {
  HVSharedInt value{0};
  ValueOwner* owner = Owner();
  std::vector<std::string> calls;
  value.RegisterListener(owner, [&](const int& v) {
    calls.push_back("a" + std::to_string(v));
    if (v == 1) {
      value.RegisterListener(owner, [&](const int& w) { calls.push_back("c" + std::to_string(w)); });
      // Setting the value inside a callback starts a nested walk that finishes before the outer
      // one goes on. The nested walk already includes the listener added just above.
      value.SetValue(2);
    }
  });
  value.RegisterListener(owner, [&](const int& v) { calls.push_back("b" + std::to_string(v)); });
  value.SetValue(1);
  // The outer walk calls a with 1; the nested walk then calls a, b and c with 2. Back in the outer
  // walk, b gets the current 2 rather than 1, and c is left out because it joined after that walk
  // began.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "c2", "b2"}));
  EXPECT_EQ(value.ListenerCount(), 3u);

  calls.clear();
  HVSharedInt other{0};
  other.RegisterListener(owner, [&](const int&) {
    calls.push_back("clears");
    // Clearing the list in the middle of a walk does not cut it short: "second" still hears this
    // change, and only the next SetValue finds nobody.
    other.ClearListeners();
  });
  other.RegisterListener(owner, [&](const int&) { calls.push_back("second"); });
  other.SetValue(1);
  other.SetValue(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"clears", "second"}));
  EXPECT_EQ(other.ListenerCount(), 0u);
}

TEST_F(SharedValueTest, ValuesAreListedWhileTheyLiveAndCompareByValue) {
  // The list is shared by the whole program, so the test measures growth against the size at the
  // start instead of assuming it is empty.
  const std::size_t before = HVSharedBase::sharedData.size();
  {
    HVSharedLong low{1};
    HVSharedLong high{2};
    EXPECT_EQ(HVSharedBase::sharedData.size(), before + 2);
    // New values join at the end, so the last entry is the one built last.
    EXPECT_EQ(HVSharedBase::sharedData.back(), &high);
    EXPECT_TRUE(low < high);
    EXPECT_TRUE(high > low);
    EXPECT_FALSE(low == high);
    // Comparison reads the current contents: after this call both hold 2, though they are still
    // two separate objects.
    low.SetValue(2);
    EXPECT_TRUE(low == high);
  }
  EXPECT_EQ(HVSharedBase::sharedData.size(), before);
}

}  // namespace
}  // namespace HVEngine
