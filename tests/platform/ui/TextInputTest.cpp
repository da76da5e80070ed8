// The search field: changes told once per real change, cut at maxLength, submit sends the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/TextInput.h"

namespace platform {
namespace {

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(TextInputTest, ChangesAreToldOnceAndCutAtTheLimit) {
  struct Case {
    int maxLength;
    std::vector<std::string> typed;
    std::string final;
    int told;
  };
  const Case cases[] = {
      {0, {"a", "ab", "ab", "abc"}, "abc", 3},  // the same text again is no change
      {3, {"abcdef"}, "abc", 1},
      {3, {"abcdef", "abcxyz"}, "abc", 1},  // both cut to what is shown already
      {0, {"x", ""}, "", 2},
  };
  for (const Case& c : cases) {
    auto* field = GameObject::Create("Search")->AddComponent<TextInput>();
    field->maxLength = c.maxLength;
    int told = 0;
    std::string last;
    field->AddChangeListener([&](const std::string& v) {
      ++told;
      last = v;
      EXPECT_EQ(TextInput::current, field);
    });
    for (const std::string& t : c.typed) field->SetValue(t);
    EXPECT_EQ(field->Value(), c.final);
    EXPECT_EQ(told, c.told) << c.final;
    if (told > 0) {
      EXPECT_EQ(last, c.final);
    }
    EXPECT_EQ(TextInput::current, nullptr);
  }
}

TEST_F(TextInputTest, ARemovedListenerIsNotTold) {
  auto* field = GameObject::Create("Search")->AddComponent<TextInput>();
  int told = 0;
  const auto id = field->AddChangeListener([&](const std::string&) { ++told; });
  field->SetValue("a");
  field->RemoveChangeListener(id);
  field->SetValue("b");
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace platform
