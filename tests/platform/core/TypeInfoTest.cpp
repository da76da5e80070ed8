/*
 * Checks what types tell about themselves at run time, then transforms and random numbers. Classes
 * declare attributes and fields in Describe, and lookups walk from the class towards its bases.
 * The dialog classes form a chain of three, so that the tests can tell an own declaration from an
 * inherited one.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"

using namespace platform;

namespace {
// Attributes are plain structs, looked up by their C++ type.
struct Modal {
  bool value = false;
};
struct Prefab {
  std::string path;
};

class BaseDialog : public Component {
  HV_COMPONENT(BaseDialog, Component)
 public:
  static void Describe(TypeBuilder<BaseDialog>& t) {
    // The derived dialog replaces only the Prefab, so Modal has to be found here from further down
    // the chain.
    t.Attribute(Modal{true}).Attribute(Prefab{"Dialogs/Base"});
    t.Field("speed", &BaseDialog::speed);
  }
  float speed = 1;
};

class ShopDialog : public BaseDialog {
  HV_COMPONENT(ShopDialog, BaseDialog)
 public:
  static void Describe(TypeBuilder<ShopDialog>& t) {
    t.Attribute(Prefab{"Dialogs/Shop"});
    t.Field("title", &ShopDialog::title).Field("lines", &ShopDialog::lines);
  }
  std::string title;
  std::vector<int> lines;
};

// Describes nothing of its own, so whatever it reports is inherited.
class Plain : public ShopDialog {
  HV_COMPONENT(Plain, ShopDialog)
};

template <class A, class B>
class Gameplay : public Component {
  HV_GENERIC_COMPONENT(Gameplay, 2, Component)
};
}  // namespace

TEST(TypeInfoTest, AttributesResolveNearestDeclarationFirst) {
  EXPECT_EQ(Plain::StaticType().FindAttribute<Prefab>()->path, "Dialogs/Shop");
  EXPECT_TRUE(Plain::StaticType().FindAttribute<Modal>()->value);
  // The own lookup does not climb to the bases, unlike FindAttribute.
  EXPECT_EQ(Plain::StaticType().OwnAttribute<Prefab>(), nullptr);
  EXPECT_EQ(Component::StaticType().FindAttribute<Modal>(), nullptr);
}

TEST(TypeInfoTest, NamesBasesAndGenericArity) {
  EXPECT_EQ(TypeInfo::Find("ShopDialog"), &ShopDialog::StaticType());
  EXPECT_TRUE(Plain::StaticType().IsA(BaseDialog::StaticType()));
  EXPECT_FALSE(BaseDialog::StaticType().IsA(ShopDialog::StaticType()));
  const TypeInfo& g = Gameplay<int, float>::StaticType();
  EXPECT_EQ(g.Name(), "Gameplay`2");
  EXPECT_EQ(g.GenericName(), "Gameplay");
  EXPECT_EQ(g.Arity(), 2);
  // The bare name is not a key; the type's full name carries the arity, as in "Gameplay`2".
  EXPECT_EQ(TypeInfo::Find("Gameplay"), nullptr);
}

TEST(TypeInfoTest, EditorFieldsAreSetByNameAlongTheChain) {
  Engine::Reset();
  // Created through the registry by name; the cast holds because the name is that of Plain.
  auto* c = static_cast<Plain*>(GameObject::Create("A")->AddComponent(*TypeInfo::Find("Plain")));
  ASSERT_NE(c, nullptr);
  struct Row {
    const char* field;
    Json value;
    bool ok;
  };
  // The string "2" inside the array is converted to a number. The last row is refused, and the
  // check after the loop shows that it left the earlier lines in place.
  const Row rows[] = {
      {"speed", 2.5, true},
      {"title", "Shop", true},
      {"lines", Json::array({1, "2", 3}), true},
      {"lines", "nope", false},
  };
  for (const auto& r : rows) {
    const FieldInfo* f = c->GetType().FindField(r.field);
    ASSERT_NE(f, nullptr) << r.field;
    JsonError err;
    EXPECT_EQ(f->read(*c, r.value, err), r.ok) << r.field << " " << err.Text();
  }
  EXPECT_FLOAT_EQ(c->speed, 2.5f);
  EXPECT_EQ(c->title, "Shop");
  EXPECT_EQ(c->lines, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c->GetType().FindField("missing"), nullptr);
  Engine::Reset();
}

TEST(TransformTest, WorldPointsFollowTheParentChain) {
  Engine::Reset();
  GameObject* parent = GameObject::Create("P");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("C", parent);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  // The parent scales (1, 0, 0) to (2, 0, 0), turns it to (0, 2, 0) and moves it to (10, 2, 0).
  const Vec3 w = child->GetTransform().Position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  const Vec3 back = parent->GetTransform().InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  EXPECT_NEAR(child->GetTransform().LossyScale().x, 2, 1e-6);
  child->GetTransform().SetLocalEulerAngles({0, 0, 405});
  EXPECT_EQ(child->GetTransform().LocalEulerAngles().z, 405);  // kept as set
  // True keeps the world position; with the local position kept instead, y would be 0.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->GetTransform().Position().y, 2, 1e-5);
  Engine::Reset();
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
  Random::Seed(42);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
  Random::Seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    // Whole numbers leave out the upper end, so 6 never comes up, while the float range may reach
    // it.
    const int r = Random::Range(3, 6);
    EXPECT_GE(r, 3);
    EXPECT_LT(r, 6);
    const float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty range gives its lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
