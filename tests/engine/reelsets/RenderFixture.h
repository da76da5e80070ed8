#pragma once
// The TestSlot reel machine with pictures: every symbol gets a texture and a
// material of its own, so that a recorded draw tells which symbol it shows,
// and strips are written from strip texts so that each frame is known. The
// expected geometry comes from the window's rules, written here once: the
// window is 1 wide and 1 high, reels are 1/count wide, rows 1/maxVisible
// high with row 0 at the top, and a shorter reel sits half its missing rows
// lower.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/Graphics.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"
#include "tests/engine/reelsets/ReelsetFixture.h"

namespace platform {
inline void PrintTo(DrawKind kind, std::ostream* os) { *os << ToString(kind); }
}  // namespace platform

namespace HVEngine::Reelsets::testing {

class RenderTestBase : public ReelsetTestBase {
 protected:
  /// Also when a test runs several cases: the engine's reset has let go of
  /// the last case's pictures.
  void SetUp() override {
    ReelsetTestBase::SetUp();
    materials.clear();
    textures.clear();
  }

  /// A texture and a material per symbol; the strips are not touched.
  void Paint() {
    for (int i = 0; i < symbols->SymbolCount(); ++i) {
      auto texture = std::make_unique<platform::Texture>(symbols->GetSymbolData(i)->name(), 64, 64);
      auto material = std::make_unique<platform::Material>(std::string(HVSpriteSheet::kSymbolShader));
      material->SetMainTexture(texture.get());
      material->SetColor({1, 1, 1, 1});
      symbols->GetSymbolData(i)->Setmaterial(material.get());
      textures.push_back(std::move(texture));
      materials.push_back(std::move(material));
    }
  }

  /// A material of its own for the reelset's backs, strips or clip quads.
  platform::Material* Extra(int queue) {
    auto m = std::make_unique<platform::Material>("Unlit");
    m->SetRenderQueue(queue);
    materials.push_back(std::move(m));
    return materials.back().get();
  }

  /// Writes a strip text ("A,B,T,T,C") over reel r and puts index `startup` on top.
  void SetStrip(int r, std::string_view text, int startup) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      names.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    reelset->SetReelHeight(r, static_cast<int>(names.size()), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int id = symbols->GetSymbolID(names[i]);
      reelset->SetDirectReelItem(r, static_cast<int>(i), id, true, true);
      if (id >= 0) i += static_cast<std::size_t>(symbols->GetSymbolData(id)->Size() - 1);
    }
    reelset->reels[static_cast<std::size_t>(r)].startup = startup;
  }

  const platform::Texture* TextureOf(std::string_view name) const {
    for (const auto& t : textures)
      if (t->Name() == name) return t.get();
    return nullptr;
  }

  /// Draws a frame without a fixed step and gives its draws.
  const std::vector<platform::DrawCall>& Frame() {
    platform::Engine::Tick(0);
    return platform::Graphics::Recorder().Calls();
  }

  static std::vector<const platform::DrawCall*> Find(platform::DrawKind kind, int reel = -1) {
    return platform::Graphics::Recorder().Find(kind, reel);
  }
  static const platform::DrawCall* At(platform::DrawKind kind, int reel, int row) {
    for (const platform::DrawCall* c : Find(kind, reel))
      if (c->context.row == row) return c;
    return nullptr;
  }

  // ---- the window's geometry, in the reelset's space ------------------------------

  static double ReelCentreX(int reel, int count) { return (reel + 0.5) / count; }
  /// Centre of a block of `size` rows whose top row is `row`, on a reel of
  /// `rows` rows in a window of `maxRows`, moved down by `fraction` of a row.
  static double RowCentreY(double row, int size, int rows, int maxRows, double fraction = 0) {
    return 1 - (row + size / 2.0 + fraction + (maxRows - rows) / 2.0) / maxRows;
  }
  /// Width and height of what a draw covers: its matrix's column lengths
  /// times the unit plane.
  static platform::Vec3 Extent(const platform::DrawCall& c) { return c.matrix.GetScale(); }

  std::vector<std::unique_ptr<platform::Texture>> textures;
  std::vector<std::unique_ptr<platform::Material>> materials;
};

}  // namespace HVEngine::Reelsets::testing
