#pragma once
// Run-time type descriptors of components: name, base chain, generic name
// and arity, class attributes (nearest declaration wins), editor-set fields by
// name, message handlers by name, and a factory. One macro per class:
//
//   class Spinner : public platform::Component {
//     HV_COMPONENT(Spinner, platform::Component)
//    public:
//     static void Describe(platform::TypeBuilder<Spinner>& t) {
//       t.Attribute(Modal{true});
//       t.Field("speed", &Spinner::speed);
//       t.Message("OnClick", &Spinner::OnClick);
//     }
//     float speed = 1;
//     void OnClick();
//   };
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "platform/data/Json.h"

namespace platform {

class Object;
class Component;
class GameObject;

/// The argument of a message sent by name.
using Arg = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, GameObject*>;

/// Resolves object references in editor-set fields while scene data is read.
struct FieldContext {
  /// `accepts` tells whether an object has the class the field wants.
  std::function<Object*(const Json& ref, const std::function<bool(Object*)>& accepts)> resolve;
  static const FieldContext*& Current();
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, JsonError&)> read;
  std::function<void(const Component&, Json&)> write;
  /// Set for reference fields: rewrites references through `map` (clone remapping).
  std::function<void(Component&, const std::function<Object*(Object*)>& map)> remap;
};

/// The per-frame hooks a class overrides, as bits: the frame loop calls no
/// hook a class leaves as the base's no-op.
enum HookBits : unsigned {
  kFixedUpdateHook = 1u << 0,
  kUpdateHook = 1u << 1,
  kLateUpdateHook = 1u << 2,
  kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

struct MessageInfo {
  std::string name;
  std::function<void(Component&, const Arg&)> invoke;
};

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  /// The name without the arity suffix ("DefaultGameplay" for "DefaultGameplay`2").
  const std::string& GenericName() const { return genericName_; }
  int Arity() const { return arity_; }
  const TypeInfo* Base() const { return base_; }
  bool IsA(const TypeInfo& other) const;
  bool CanCreate() const { return static_cast<bool>(factory_); }
  Component* Create() const { return factory_ ? factory_() : nullptr; }
  Component* Clone(const Component& c) const { return clone_ ? clone_(c) : nullptr; }
  bool CanClone() const { return static_cast<bool>(clone_); }

  /// The attribute of kind A declared nearest along the chain, or nullptr.
  template <class A>
  const A* FindAttribute() const {
    for (const TypeInfo* t = this; t; t = t->base_)
      if (const A* a = t->OwnAttribute<A>()) return a;
    return nullptr;
  }
  template <class A>
  const A* OwnAttribute() const {
    for (const auto& [type, value] : attributes_)
      if (type == typeid(A)) return std::any_cast<A>(&value);
    return nullptr;
  }
  /// The field of that name declared nearest along the chain.
  const FieldInfo* FindField(std::string_view name) const;
  const MessageInfo* FindMessage(std::string_view name) const;
  const std::vector<FieldInfo>& OwnFields() const { return fields_; }
  /// The frame hooks (HookBits) an object of exactly this class overrides.
  unsigned FrameHooks() const { return frameHooks_; }
  /// The C++ class this descriptor was made for; null when unknown.
  const std::type_info* CppType() const { return cppType_; }

  /// Non-generic types by exact name (scene data names components this way).
  static const TypeInfo* Find(std::string_view name);
  static void Register(const TypeInfo& type);
  /// By linked module, the class names its sources declare with HV_COMPONENT
  /// (listed by the build); each must be found by name.
  static const std::map<std::string, std::vector<std::string>, std::less<>>& Declared();

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_, genericName_;
  int arity_ = 0;
  const TypeInfo* base_ = nullptr;
  std::function<Component*()> factory_;
  std::function<Component*(const Component&)> clone_;
  std::vector<std::pair<std::type_index, std::any>> attributes_;
  std::vector<FieldInfo> fields_;
  std::vector<MessageInfo> messages_;
  unsigned frameHooks_ = kAllFrameHooks;
  const std::type_info* cppType_ = nullptr;
};

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsObjectPointer
    : std::bool_constant<std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>> {};

template <class M, class = void>
struct IsObjectPointerList : std::false_type {};
template <class M>
struct IsObjectPointerList<M, std::void_t<typename M::value_type, decltype(std::declval<M&>().begin())>>
    : IsObjectPointer<typename M::value_type> {};

template <class M, class = void>
struct IsHandleList : std::false_type {};
template <class M>
struct IsHandleList<M, std::void_t<typename M::value_type, decltype(std::declval<M&>().begin()),
                                   decltype(std::declval<typename M::value_type&>().Get()),
                                   decltype(std::declval<typename M::value_type&>().Reset())>> : std::true_type {};

template <class P>
P ArgAs(const Arg& a) {
  using V = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    if (auto* f = std::get_if<float>(&a)) return static_cast<V>(*f);
    if (auto* i = std::get_if<int>(&a)) return static_cast<V>(*i);
    return V{};
  } else if constexpr (std::is_same_v<V, int>) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
  } else {
    if (auto* v = std::get_if<V>(&a)) return *v;
    return V{};
  }
}
}  // namespace detail

namespace detail {
/// Which frame hooks T overrides, told apart at compile time: `&T::Update`
/// has the type of the class that declared the Update T sees. A hook this
/// probe cannot name (declared private along the way) counts as overridden,
/// so the answer may only err towards calling. A friend of Component.
template <class T>
struct FrameHookProbe {
  template <class Hook>
  static constexpr bool Own(Hook) {
    return !std::is_same_v<Hook, void (Component::*)()>;
  }
  static constexpr unsigned Bits() {
    unsigned bits = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
      if (Own(&T::FixedUpdate)) bits |= kFixedUpdateHook;
    } else {
      bits |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::Update; }) {
      if (Own(&T::Update)) bits |= kUpdateHook;
    } else {
      bits |= kUpdateHook;
    }
    if constexpr (requires { &T::LateUpdate; }) {
      if (Own(&T::LateUpdate)) bits |= kLateUpdateHook;
    } else {
      bits |= kLateUpdateHook;
    }
    return bits;
  }
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class A>
  TypeBuilder& Attribute(A value) {
    for (auto& [type, v] : info_.attributes_)
      if (type == typeid(A)) {
        v = std::move(value);
        return *this;
      }
    info_.attributes_.emplace_back(typeid(A), std::any(std::move(value)));
    return *this;
  }

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Component& c, const Json& j, JsonError& e) { return ReadJson(j, static_cast<T&>(c).*member, e); };
    f.write = [member](const Component& c, Json& j) { WriteJson(j, static_cast<const T&>(c).*member); };
    if constexpr (detail::IsObjectPointer<M>::value) {
      f.remap = [member](Component& c, const std::function<Object*(Object*)>& map) {
        auto& p = static_cast<T&>(c).*member;
        if (p) p = static_cast<M>(map(p));
      };
    } else if constexpr (requires(M m) {
                           m.Get();
                           m.Reset();
                         }) {
      f.remap = [member](Component& c, const std::function<Object*(Object*)>& map) {
        auto& h = static_cast<T&>(c).*member;
        if (auto* p = h.Get()) h = static_cast<decltype(p)>(map(p));
      };
    } else if constexpr (detail::IsObjectPointerList<M>::value) {
      f.remap = [member](Component& c, const std::function<Object*(Object*)>& map) {
        for (auto& p : static_cast<T&>(c).*member)
          if (p) p = static_cast<typename M::value_type>(map(p));
      };
    } else if constexpr (detail::IsHandleList<M>::value) {
      f.remap = [member](Component& c, const std::function<Object*(Object*)>& map) {
        for (auto& h : static_cast<T&>(c).*member)
          if (auto* p = h.Get()) h = static_cast<decltype(p)>(map(p));
      };
    }
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  /// A handler without an argument or with one (bool, int, float, text, vectors, object).
  template <class R>
  TypeBuilder& Message(std::string name, R (T::*method)()) {
    info_.messages_.push_back(
        {std::move(name), [method](Component& c, const Arg&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  template <class R, class P>
  TypeBuilder& Message(std::string name, R (T::*method)(P)) {
    info_.messages_.push_back(
        {std::move(name), [method](Component& c, const Arg& a) { (static_cast<T&>(c).*method)(detail::ArgAs<P>(a)); }});
    return *this;
  }

  // Used by the type macros only.
  void SetIdentity(std::string name, int arity, const TypeInfo* base) {
    info_.name_ = std::move(name);
    info_.arity_ = arity;
    const auto tick = info_.name_.find('`');
    info_.genericName_ = tick == std::string::npos ? info_.name_ : info_.name_.substr(0, tick);
    info_.base_ = base;
    info_.cppType_ = &typeid(T);
    info_.frameHooks_ = detail::FrameHookProbe<T>::Bits();
  }
  void SetFactory() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info_.factory_ = []() -> Component* { return new T(); };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
      info_.clone_ = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
  }

 private:
  TypeInfo& info_;
};

namespace detail {
template <class T, class Base>
const TypeInfo& MakeType(const char* name, int arity) {
  static const TypeInfo* info = [&] {
    auto* t = new TypeInfo();  // lives for the run, like the class itself
    TypeBuilder<T> b(*t);
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) base = &Base::StaticType();
    b.SetIdentity(name, arity, base);
    b.SetFactory();
    if constexpr (requires { static_cast<void (*)(TypeBuilder<T>&)>(&T::Describe); }) T::Describe(b);
    return t;
  }();
  return *info;
}

template <class T>
struct AutoRegister {
  AutoRegister() { TypeInfo::Register(T::StaticType()); }
};

/// What the build found a module declaring; see TypeInfo::Declared.
struct DeclaredComponents {
  DeclaredComponents(const char* module, std::initializer_list<const char*> names);
};
}  // namespace detail

/// Editor fields that reference engine objects: resolved through the scene
/// being read (FieldContext); written as the object's instance id.
template <class T>
struct JsonCodec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static bool Read(const Json& j, T*& out, JsonError& err) {
    out = nullptr;
    if (j.is_null()) return true;
    const FieldContext* ctx = FieldContext::Current();
    if (!ctx || !ctx->resolve) {
      err.message = "object reference outside scene data";
      return false;
    }
    Object* o = ctx->resolve(j, [](Object* c) { return dynamic_cast<T*>(c) != nullptr; });
    out = dynamic_cast<T*>(o);
    if (o && !out) {
      err.message = "referenced object has the wrong type";
      return false;
    }
    if (!o) {
      err.message = "unresolved object reference " + j.dump();
      return false;
    }
    return true;
  }
  static void Write(Json& j, T* const& v) {
    if (v)
      j = static_cast<const Object*>(v)->InstanceId();
    else
      j = nullptr;
  }
};

namespace detail {
/// Vectors read from [x, y, ...] or {"x": .., "y": ..}; written as arrays.
template <class V, int N>
struct FloatTupleCodec {
  static float* At(V& v, int i) { return reinterpret_cast<float*>(&v) + i; }
  static bool Read(const Json& j, V& out, JsonError& err, const char* const* names) {
    if (j.is_array()) {
      for (int i = 0; i < N && i < static_cast<int>(j.size()); ++i)
        if (!ReadJson(j[static_cast<std::size_t>(i)], *At(out, i), err)) return false;
      return true;
    }
    if (j.is_object()) {
      for (int i = 0; i < N; ++i)
        if (auto it = j.find(names[i]); it != j.end() && !it->is_null())
          if (!ReadJson(*it, *At(out, i), err)) return false;
      return true;
    }
    err.message = "expected an array of numbers";
    return false;
  }
  static void Write(Json& j, const V& v) {
    j = Json::array();
    for (int i = 0; i < N; ++i) j.push_back(*At(const_cast<V&>(v), i));
  }
};
inline constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
inline constexpr const char* kRgba[] = {"r", "g", "b", "a"};
inline constexpr const char* kXywh[] = {"x", "y", "w", "h"};
}  // namespace detail

template <>
struct JsonCodec<Vec2> {
  static bool Read(const Json& j, Vec2& v, JsonError& e) {
    return detail::FloatTupleCodec<Vec2, 2>::Read(j, v, e, detail::kXyzw);
  }
  static void Write(Json& j, const Vec2& v) { detail::FloatTupleCodec<Vec2, 2>::Write(j, v); }
};
template <>
struct JsonCodec<Vec3> {
  static bool Read(const Json& j, Vec3& v, JsonError& e) {
    return detail::FloatTupleCodec<Vec3, 3>::Read(j, v, e, detail::kXyzw);
  }
  static void Write(Json& j, const Vec3& v) { detail::FloatTupleCodec<Vec3, 3>::Write(j, v); }
};
template <>
struct JsonCodec<Vec4> {
  static bool Read(const Json& j, Vec4& v, JsonError& e) {
    return detail::FloatTupleCodec<Vec4, 4>::Read(j, v, e, detail::kXyzw);
  }
  static void Write(Json& j, const Vec4& v) { detail::FloatTupleCodec<Vec4, 4>::Write(j, v); }
};
template <>
struct JsonCodec<Color> {
  static bool Read(const Json& j, Color& v, JsonError& e) {
    return detail::FloatTupleCodec<Color, 4>::Read(j, v, e, detail::kRgba);
  }
  static void Write(Json& j, const Color& v) { detail::FloatTupleCodec<Color, 4>::Write(j, v); }
};
template <>
struct JsonCodec<Rect> {
  static bool Read(const Json& j, Rect& v, JsonError& e) {
    return detail::FloatTupleCodec<Rect, 4>::Read(j, v, e, detail::kXywh);
  }
  static void Write(Json& j, const Rect& v) { detail::FloatTupleCodec<Rect, 4>::Write(j, v); }
};

template <class T>
struct JsonCodec<Handle<T>> {
  static bool Read(const Json& j, Handle<T>& out, JsonError& err) {
    T* p = nullptr;
    if (!JsonCodec<T*>::Read(j, p, err)) return false;
    out = p;
    return true;
  }
  static void Write(Json& j, const Handle<T>& v) { JsonCodec<T*>::Write(j, v.Get()); }
};

}  // namespace platform

/// Declares a component class's type descriptor. Put it first in the class body.
#define HV_COMPONENT(Class, BaseClass)                                           \
 public:                                                                         \
  using Super = BaseClass;                                                       \
  static const ::platform::TypeInfo& StaticType() {                              \
    return ::platform::detail::MakeType<Class, BaseClass>(#Class, 0);            \
  }                                                                              \
  const ::platform::TypeInfo& GetType() const override { return StaticType(); }  \
                                                                                 \
 private:                                                                        \
  static inline const ::platform::detail::AutoRegister<Class> hvAutoRegister_{}; \
                                                                                 \
 public:

/// As HV_COMPONENT, registered under `Name` (a text): game modules declare
/// classes of the same short name in their own namespaces ("HVGS.Thornvale.Gameplay").
#define HV_COMPONENT_NAMED(Class, Name, BaseClass)                                                                    \
 public:                                                                                                              \
  using Super = BaseClass;                                                                                            \
  static const ::platform::TypeInfo& StaticType() { return ::platform::detail::MakeType<Class, BaseClass>(Name, 0); } \
  const ::platform::TypeInfo& GetType() const override { return StaticType(); }                                       \
                                                                                                                      \
 private:                                                                                                             \
  static inline const ::platform::detail::AutoRegister<Class> hvAutoRegister_{};                                      \
                                                                                                                      \
 public:

/// For class templates: the descriptor's name carries the arity ("Name`2").
/// Instances are not creatable by name.
#define HV_GENERIC_COMPONENT(Class, Arity, BaseClass)                                \
 public:                                                                             \
  using Super = BaseClass;                                                           \
  static const ::platform::TypeInfo& StaticType() {                                  \
    return ::platform::detail::MakeType<Class, BaseClass>(#Class "`" #Arity, Arity); \
  }                                                                                  \
  const ::platform::TypeInfo& GetType() const override { return StaticType(); }      \
                                                                                     \
 public:
