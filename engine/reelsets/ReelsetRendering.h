#pragma once
// The drawing layer of the reelset chain. Nothing of the reel window exists
// as scene objects: every frame each visible cell (and the border and
// padding rows that scroll into view while a reel spins) is drawn as one
// plane with its own pooled material, through the engine's immediate mesh
// draw, with clip quads masking the rows above and below the window and
// vertical strips for reel edges and separators.
//
// Cells whose symbol has a 3D template are shown by pooled instances of it
// instead. An instance never stands in the window: it waits in a container
// on a parking grid far away, and the camera rig made with it renders it into
// its cell. Each frame every instance is marked free, the draw pass hands out
// one per 3D cell by the cell's (reel, row), and the purge at the end of the
// frame parks the instances no cell used. An instance given to an animated
// cell is locked to it so that its animation survives while the cell moves.
//
// Rows are visible rows: 0 is the top row of a reel's window, negative rows
// lie above it, rows from the reel's visibleSymbols on below it. Positions
// are in the reelset's own space, where the window is 1 unit wide and high.
// Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "engine/reelsets/ReelsetCore.h"
#include "platform/core/Math.h"
#include "platform/media/Graphics.h"
#include "platform/media/Mesh.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

class SymbolController;
class HVCameraController;

/// The cell a 3D instance was handed out for. Structured, so that every row
/// of every reel has its own key.
struct CellKey {
  int reel = 0;
  int row = 0;
  bool operator==(const CellKey&) const = default;
};

/// One pooled 3D instance.
struct SymbolInstance {
  std::optional<CellKey> name;                       ///< the cell it was last handed out for
  platform::Handle<platform::GameObject> container;  ///< made by the pool; sits on the parking grid
  platform::Handle<platform::GameObject> instance;   ///< made from the template under `container`
  platform::Handle<SymbolController> controller;     ///< the instance's controller, if it has one
  platform::Handle<HVCameraController> cameras;      ///< its rig, if any
  bool available = false;                            ///< free in the current frame
  bool locked = false;                               ///< held by an animated cell, matched by key
  bool isActive = true;                              ///< handed out since the last purge
  bool IsActive() const { return isActive; }
};

/// The instances of one template, in creation order.
struct SymbolInstanceList {
  platform::Handle<platform::GameObject> prefab;
  std::vector<SymbolInstance> list;
};

class ReelsetRendering : public ReelsetCore {
  HV_COMPONENT(ReelsetRendering, ReelsetCore)

 public:
  static void Describe(platform::TypeBuilder<ReelsetRendering>& t);

  ReelsetRendering() = default;
  /// A copy keeps the scene's settings and starts without meshes, clip
  /// material or instances of its own.
  ReelsetRendering(const ReelsetRendering& other);
  ~ReelsetRendering() override;

  // ---- drawing, set in the scene ---------------------------------------------------

  float symbolScale = 1;                        ///< uniform factor on every 2D symbol's scale
  float clipScale = 5;                          ///< height of each clip quad, rows
  float reelGap = 0;                            ///< fraction of symbolWidth left empty between reels
  bool doubleSided = false;                     ///< two-sided planes, and back-facing clip quads
  bool visibleOnly = false;                     ///< only the window's rows, without clip quads
  platform::Mesh* defaultMesh = nullptr;        ///< the one-sided unit plane
  platform::Mesh* defaultMesh2Sides = nullptr;  ///< the same plane with both windings
  platform::Material* clipMaterial = nullptr;   ///< source of the clip quads' material
  float clipOffset = 0;                         ///< depth of the clip quads; overlays are pushed by twice this
  bool useNoClipLayer = false;                  ///< still cells fully inside the window go on noClipLayer
  int noClipLayer = 0;
  bool useAnimLayer = false;  ///< animated overlays fully inside the window go on animLayer
  int animLayer = 0;

  // ---- 3D cells, set in the scene ----------------------------------------------------

  platform::Handle<HVCameraController> symbolCameraSetup;   ///< template of the default rig
  platform::Handle<platform::GameObject> camerasContainer;  ///< every rig is moved here when set
  platform::Handle<platform::GameObject> symbolsContainer;  ///< parent of the instance containers
  platform::Vec2 camerasOffset{0, 0};                       ///< added to every rig offset
  platform::Vec2 offsetMultiplier{10, 20};                  ///< spacing of the parking grid
  platform::Vec2 offsetAdditive{0, 0};                      ///< origin of the parking grid
  bool useInactiveLayer = false;                            ///< parked instances go on inactiveLayer
  int inactiveLayer = 0;

  // ---- run-time ---------------------------------------------------------------------

  platform::Material* clipBack = nullptr;           ///< pooled copy of clipMaterial, one queue below it
  platform::Mat4 baseSymbolMatrix;                  ///< the reelset's local-to-world matrix this frame
  platform::Mat4 offsetSymbolMatrix;                ///< baseSymbolMatrix with the corner-to-centre shift
  platform::Mat4 localTransform;                    ///< the last cell matrix built
  std::vector<SymbolInstanceList> symbolInstances;  ///< the 3D pool, one list per template

  /// The neutral scale and move of the symbol backs.
  static constexpr platform::Vec2 baseScale{1, 1};
  static constexpr platform::Vec2 baseOffset{0, 0};

  // ---- the chain ----------------------------------------------------------------------

  /// Hands a new instance's controller its reelset; nothing here.
  virtual void SetControllerOwner(SymbolController* controller) {}
  /// Refreshes the frame's two matrices; the reelset draws the rest.
  virtual void Draw();

  // ---- 2D drawing ---------------------------------------------------------------------

  /// The visible cells of every reel, tall symbols once from their head.
  void DrawSymbols();
  /// One cell at `row`: its 3D instance, or its plane. Nothing for a hidden
  /// cell, an unknown symbol or a symbol hidden while it animates.
  void DrawSymbol(ReelSymbol& cell, float rowOffset, int reelID, int row, int layer);
  /// Places and draws one plane of `size` rows; nothing without mesh or material.
  void DrawSymbolMesh(platform::Mesh* mesh, platform::Material* material, float rowOffset, int reelID, int row,
                      int layer, int size, platform::Vec2 scale, platform::Vec2 move,
                      platform::GameObject* positionOffset, float push, bool additive,
                      platform::DrawKind kind = platform::DrawKind::Cell);
  /// The quads above and below every reel, at depth -depth (and +depth when doubleSided).
  void DrawClipAreas(float depth);
  /// A vertical band `visible` rows high at the left edge of reel `reelID`;
  /// `width` is in reelset units, not scaled by the mesh.
  void DrawStrip(platform::Mesh* mesh, platform::Material* material, float width, int reelID, int visible, int layer,
                 platform::DrawKind kind = platform::DrawKind::Edge);
  /// A symbol's drawn size in the parent's units, truncated.
  int SymbolPixelWidth() const;
  int SymbolPixelHeight() const;

  // ---- 3D cells -----------------------------------------------------------------------

  /// Places, lights and layers the instance of `prefab` for the cell at
  /// (reelID, row); nothing without a template.
  void Draw3dPrefab(platform::GameObject* prefab, platform::GameObject* container, float rowOffset, int reelID, int row,
                    int size, platform::GameObject* positionOffset, bool additive, bool animated, bool reset,
                    bool forceNoClip);
  /// An instance of `prefab` for `key`: the one it had, a free one, or a new
  /// one; `fresh` tells whether it was (re)set up for the cell. Null when the
  /// template is missing.
  SymbolInstance* GetSymbolInstance(platform::GameObject* prefab, platform::GameObject* container, CellKey key,
                                    bool locked, bool reset, bool& fresh);
  static CellKey PrefabKey(int reelID, int row) { return {reelID, row}; }
  /// Every instance free again: run first in every frame.
  void ResetSymbolAvailability();
  /// Parks (or destroys) the instances no cell used: run last in every frame.
  void PurgeSymbolInstances();
  /// Takes locked instances for the visible cells, reel by reel and top row
  /// first, up to `maxInstances` (at least one when there is a visible cell).
  void PrewarmSymbolInstances(platform::GameObject* prefab, platform::GameObject* container, int maxInstances);
  /// Starts an empty pool; the objects made so far stay where they are.
  void ResetSymbolInstances() { symbolInstances.clear(); }

 protected:
  void OnDestroy() override;

  /// The two planes every reelset draws with, made once and owned here.
  void CreateDefaultMeshes();
  /// The one-sided or two-sided default plane, as `doubleSided` asks.
  platform::Mesh* DefaultPlane() const { return doubleSided ? defaultMesh2Sides : defaultMesh; }
  /// The layer of the reelset's object.
  int OwnLayer() const;
  /// Where a loop over rows [first, end) of a reel must end this frame: no
  /// window has anywhere near kMaxDrawnRows rows, so scene data asking for
  /// more is cut there (and said once) instead of stalling the frame.
  long long DrawnRowsEnd(long long first, long long end);
  /// Rows a reel is moved down to centre it in the window, less `fraction`.
  float CentringOffset(const ReelData& reel, float fraction) const {
    return static_cast<float>((static_cast<double>(maxVisibleSymbols) - reel.visibleSymbols) * 0.5 - fraction);
  }

  static constexpr long long kMaxDrawnRows = 4096;

 private:
  /// Puts a list's containers on their parking places again.
  void LayOut(int templateIndex);
  platform::Vec3 ParkingPlace(int templateIndex, int instanceIndex) const;
  /// Makes the template's object under the instance's container.
  void Instantiate(SymbolInstance& s, platform::GameObject& prefab);

  bool rowsCut_ = false;  ///< the cut of DrawnRowsEnd was reported
  std::unique_ptr<platform::Mesh> ownMesh_;
  std::unique_ptr<platform::Mesh> ownMesh2Sides_;
};

}  // namespace HVEngine::Reelsets
