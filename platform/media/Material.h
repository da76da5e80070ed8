#pragma once
// A shader name with the values of its properties: colours, floats and
// textures (each with an offset and a scale), plus the render queue and the
// pass to draw with. A plain value: copying makes an independent material,
// which is how per-cell and per-widget copies are made. A property exists
// once it is set; a copy has the properties of its source.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Texture;

class Material {
 public:
  static constexpr std::string_view kColor = "_Color";      ///< the main colour
  static constexpr std::string_view kMainTex = "_MainTex";  ///< the main texture
  static constexpr int kGeometryQueue = 2000;

  Material() = default;
  explicit Material(std::string shader, std::string name = {}) : shader_(std::move(shader)), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  /// Draw order: lower queues are drawn first.
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  int PassCount() const { return passCount_; }
  /// At least one pass; the active pass is kept within the count.
  void SetPassCount(int count);
  int Pass() const { return pass_; }
  /// False, and nothing changes, for a pass outside 0 .. PassCount() - 1.
  bool SetPass(int pass);

  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
  bool HasColor(std::string_view name) const;
  bool HasFloat(std::string_view name) const;
  bool HasTexture(std::string_view name) const;

  /// White when the property is absent.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor() const { return GetColor(kColor); }
  void SetColor(Color value) { SetColor(kColor, value); }

  /// 0 when the property is absent.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);

  Texture* GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Texture* texture);
  /// Texture coordinates: (0, 0) offset and (1, 1) scale when absent.
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vec2 scale);

  Texture* MainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(Texture* texture) { SetTexture(kMainTex, texture); }
  Vec2 MainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(Vec2 offset) { SetTextureOffset(kMainTex, offset); }
  Vec2 MainTextureScale() const { return GetTextureScale(kMainTex); }
  void SetMainTextureScale(Vec2 scale) { SetTextureScale(kMainTex, scale); }

 private:
  struct TextureSlot {
    Texture* texture = nullptr;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  using Value = std::variant<float, Color, TextureSlot>;
  struct Property {
    std::string name;
    Value value;
  };

  const Value* Find(std::string_view name) const;
  Value& Slot(std::string_view name);
  TextureSlot& TextureAt(std::string_view name);

  std::string shader_;
  std::string name_;
  int renderQueue_ = kGeometryQueue;
  int passCount_ = 1;
  int pass_ = 0;
  std::vector<Property> props_;  ///< few per material: a linear search beats a map
};

}  // namespace platform
