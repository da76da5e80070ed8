/*
 * Stores a material's properties as a vector of names, each with a variant that holds a float, a
 * colour or a texture slot. Getters go through Find, which adds nothing, and fall back to a
 * default when the name is absent or holds another kind of value. Setters go through Slot, which
 * appends the name on first use, so writing another kind replaces the old value. Texture setters
 * go through TextureAt, so a texture, its offset and its scale can be set in any order without
 * losing each other.
 */
#include "platform/media/Material.h"

namespace platform {

void Material::SetPassCount(int count) {
  passCount_ = count < 1 ? 1 : count;
  // Keeps pass_ below passCount_: with pass 3 active, a count of 2 moves it to pass 1.
  if (pass_ >= passCount_) pass_ = passCount_ - 1;
}

bool Material::SetPass(int pass) {
  if (pass < 0 || pass >= passCount_) return false;
  pass_ = pass;
  return true;
}

namespace {
/// Property names of one length mostly differ in their last letter
/// ("scaleWidth", "offsetWidth", "_MainTex2"): tried before the whole name.
bool SameName(const std::string& a, std::string_view b) {
  // Calling back() on an empty string is undefined, so an empty name has to skip the last-letter
  // test.
  return a.size() == b.size() && (b.empty() || a.back() == b.back()) && std::string_view(a) == b;
}
}  // namespace

const Material::Value* Material::Find(std::string_view name) const {
  for (const Property& p : props_)
    if (SameName(p.name, name)) return &p.value;
  return nullptr;
}

// The reference points into props_, so use it before another property is added: growth may move
// the storage.
Material::Value& Material::Slot(std::string_view name) {
  for (Property& p : props_)
    if (SameName(p.name, name)) return p.value;
  props_.push_back({std::string(name), Value{}});
  return props_.back().value;
}

Material::TextureSlot& Material::TextureAt(std::string_view name) {
  Value& v = Slot(name);
  // A float or colour under this name is dropped here for a slot with no texture and default
  // coordinates.
  if (!std::holds_alternative<TextureSlot>(v)) v = TextureSlot{};
  return std::get<TextureSlot>(v);
}

bool Material::HasColor(std::string_view name) const {
  const Value* v = Find(name);
  return v && std::holds_alternative<Color>(*v);
}

bool Material::HasFloat(std::string_view name) const {
  const Value* v = Find(name);
  return v && std::holds_alternative<float>(*v);
}

bool Material::HasTexture(std::string_view name) const {
  const Value* v = Find(name);
  return v && std::holds_alternative<TextureSlot>(*v);
}

Color Material::GetColor(std::string_view name) const {
  const Value* v = Find(name);
  const Color* c = v ? std::get_if<Color>(v) : nullptr;
  return c ? *c : Color{};
}

void Material::SetColor(std::string_view name, Color value) { Slot(name) = value; }

float Material::GetFloat(std::string_view name) const {
  const Value* v = Find(name);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) { Slot(name) = value; }

Texture* Material::GetTexture(std::string_view name) const {
  const Value* v = Find(name);
  const TextureSlot* t = v ? std::get_if<TextureSlot>(v) : nullptr;
  return t ? t->texture : nullptr;
}

void Material::SetTexture(std::string_view name, Texture* texture) { TextureAt(name).texture = texture; }

Vec2 Material::GetTextureOffset(std::string_view name) const {
  const Value* v = Find(name);
  const TextureSlot* t = v ? std::get_if<TextureSlot>(v) : nullptr;
  return t ? t->offset : Vec2{0, 0};
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) { TextureAt(name).offset = offset; }

Vec2 Material::GetTextureScale(std::string_view name) const {
  const Value* v = Find(name);
  const TextureSlot* t = v ? std::get_if<TextureSlot>(v) : nullptr;
  return t ? t->scale : Vec2{1, 1};
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) { TextureAt(name).scale = scale; }

}  // namespace platform
