/*
 * Keeps the program-wide table of component descriptors by name, and answers queries by walking a
 * descriptor's base chain. Static AutoRegister members fill the table through Register, and a
 * second table lists the class names declared per module.
 */
#include "platform/core/TypeInfo.h"

#include <map>

#include "platform/core/Log.h"

namespace platform {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  // Built on first use, so static initializers in other source files can register in any order.
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

const FieldContext*& FieldContext::Current() {
  // Each thread has its own pointer, returned by reference so that callers can replace it.
  static thread_local const FieldContext* current = nullptr;
  return current;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  // Starting at the class itself lets a derived field hide a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const auto& m : t->messages_)
      if (m.name == name) return &m;
  return nullptr;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second;
}

namespace {
std::map<std::string, std::vector<std::string>, std::less<>>& DeclaredByModule() {
  static std::map<std::string, std::vector<std::string>, std::less<>> declared;
  return declared;
}
}  // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& TypeInfo::Declared() { return DeclaredByModule(); }

detail::DeclaredComponents::DeclaredComponents(const char* module, std::initializer_list<const char*> names) {
  auto& list = DeclaredByModule()[module];
  list.insert(list.end(), names.begin(), names.end());
}

void TypeInfo::Register(const TypeInfo& type) {
  // The first descriptor keeps the name; registering the same one again is silent.
  auto [it, inserted] = Types().emplace(type.Name(), &type);
  if (!inserted && it->second != &type) LogError("Two component classes are named " + type.Name());
}

}  // namespace platform
