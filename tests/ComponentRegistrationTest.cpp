// Linked into every test binary of a module with components: a component
// declared anywhere in a linked module's sources that scene data cannot find
// by name fails here, not in a scene.
#include <gtest/gtest.h>

#include "platform/core/TypeInfo.h"

namespace {

TEST(ComponentRegistration, EveryDeclaredComponentIsFoundByName) {
  ASSERT_FALSE(platform::TypeInfo::Declared().empty()) << "no module listed its components";
  for (const auto& [module, names] : platform::TypeInfo::Declared())
    for (const std::string& name : names) {
      const platform::TypeInfo* type = platform::TypeInfo::Find(name);
      ASSERT_NE(type, nullptr) << name << " (declared in " << module << ") is not found by name";
      EXPECT_EQ(type->Name(), name);
    }
}

}  // namespace
