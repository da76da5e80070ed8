// The reel window's cost per frame: the frame handler of a reelset (instance
// availability, the draw pass with clip quads, backs, edges, separators and
// cells, the overlay and instance purges) on a window frozen mid-spin, so
// that the border rows are drawn too.
//   BM_Draw/5/3, /6/4: 2D cells only (goals: 15 us and 25 us per frame).
//   BM_Draw/6/4/1: every other strip cell a 3D symbol with a camera rig
//     (goal: 60 us per frame, no instantiation once warm).
// Each reports the time per frame beside a flat reference measured in the
// same run: a plain loop filling the same number of draw records (a model
// matrix and a material snapshot each) into a reused list, as the ratio
// frame_over_flat; then the heap allocations and new 3D instances over
// frames of a moving window once warm (goals: 0 and 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/HVComponent.h"
#include "engine/reelsets/HVCameraController.h"
#include "engine/reelsets/OffsetViewport.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/media/Graphics.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneData.h"

using benchfixture::allocations;

namespace {
using namespace HVEngine::Reelsets;
using platform::GameObject;

struct Machine {
  platform::Texture texture{"symbols", 512, 512};
  std::vector<std::unique_ptr<platform::Material>> materials;
  Reelset* reelset = nullptr;

  Machine(int reels, int rows, bool half3D) {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
    platform::Json symbols = platform::Json::array();
    for (const char* name : {"A", "B", "C", "D", "E", "W", "S", "T"})
      symbols.push_back({{"name", name}, {"maxInstances", std::vector<int>(static_cast<std::size_t>(reels), 5)}});
    platform::Json reelList = platform::Json::array();
    for (int r = 0; r < reels; ++r) reelList.push_back({{"visibleSymbols", rows}});
    const platform::Json scene = {{"objects",
                                   {{{"name", "Reels"},
                                     {"components",
                                      {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
                                       {{"type", "OverlayManager"}},
                                       {{"type", "PaylineManager"}},
                                       {{"type", "PayoutManager"}},
                                       {{"type", "ReelsetEventHandler"}},
                                       {{"type", "Reelset"},
                                        {"fields",
                                         {{"reels", reelList},
                                          {"useClipPlanes", true},
                                          {"edgesSize", 0.05},
                                          {"separatorSize", 0.05},
                                          {"useNoClipLayer", true},
                                          {"noClipLayer", 9}}}}}}}}}};
    platform::SceneData::BuildScene(scene, platform::Engine::ActiveScene());
    reelset = GameObject::Find("Reels")->GetComponent<Reelset>();
    SymbolManager* table = reelset->symbols.Get();
    for (int i = 0; i < table->SymbolCount(); ++i) {
      platform::Material* m = Material(HVEngine::HVSpriteSheet::kSheetShader);
      m->SetFloat("Animated", 1);
      m->SetTexture("_MainTex", &texture);
      m->SetTextureScale("_MainTex", {0.25f, 0.25f});
      table->GetSymbolData(i)->Setmaterial(m);
    }
    reelset->symbolBack = Material("Unlit");
    reelset->symbolBackDark = Material("Unlit");
    reelset->reelsetEdges = Material("Unlit");
    reelset->reelsetGap = Material("Unlit");
    reelset->clipMaterial = Material("Unlit");
    if (half3D) {
      reelset->symbolCameraSetup = Rig();
      GameObject* gem = GameObject::CreateTemplate("Gem");
      GameObject::Create("glow")->SetParent(gem);
      gem->AddComponent<SymbolController>()->canReset = true;
      for (const char* name : {"A", "B", "C", "D"}) table->GetSymbolData(name)->prefab3d = gem;
    }
    // Every other cell a 3D symbol when asked: A..D are 3D, E, W, S are not.
    static const char* names[] = {"A", "E", "B", "W", "C", "S", "D", "E", "A", "W"};
    for (int r = 0; r < reels; ++r) {
      reelset->SetReelHeight(r, 30, false);
      for (int i = 0; i < 30; ++i)
        reelset->SetDirectReelItem(r, i, table->GetSymbolID(names[(i + r) % 10]), true, true);
      reelset->Spin(r, 1e9f, true, false);
      reelset->reels[static_cast<std::size_t>(r)].offset = 0.5f;
    }
  }
  ~Machine() {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
  }

  platform::Material* Material(std::string_view shader) {
    materials.push_back(std::make_unique<platform::Material>(std::string(shader)));
    materials.back()->SetColor({1, 1, 1, 1});
    return materials.back().get();
  }

  static HVCameraController* Rig() {
    GameObject* t = GameObject::CreateTemplate("Rig");
    auto* rig = t->AddComponent<HVCameraController>();
    for (const char* name : {"clip", "noClip"}) {
      GameObject* cam = GameObject::Create(name);
      cam->SetParent(t);
      auto* camera = cam->AddComponent<platform::Camera>();
      cam->AddComponent<OffsetViewport>();
      (std::string(name) == "clip" ? rig->clipCameras : rig->noClipCameras).emplace_back(camera);
    }
    return rig;
  }

  /// The reelset's frame handler, as the engine calls it each frame.
  void Frame() {
    platform::Graphics::Recorder().Clear();  // the engine's frame start does this
    reelset->ResetSymbolAvailability();
    reelset->Draw();
    reelset->PurgeOverlays();
    reelset->PurgeSymbolInstances();
  }

  std::size_t Instances() const {
    std::size_t n = 0;
    for (const SymbolInstanceList& l : reelset->symbolInstances) n += l.list.size();
    return n;
  }
};

/// The flat reference: `n` draw records, each a model matrix built from a
/// position and a scale and a snapshot of a material, into a reused list.
double FlatMicros(std::size_t n, int rounds) {
  platform::Mesh mesh;
  platform::Material material("Unlit");
  material.SetColor({1, 1, 1, 1});
  const platform::Mat4 base = platform::Mat4::Translation({0.1f, 0.2f, 0});
  std::vector<platform::DrawCall> calls;
  calls.reserve(n);
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < rounds; ++k) {
    calls.clear();
    for (std::size_t i = 0; i < n; ++i) {
      platform::DrawCall& c = calls.emplace_back();
      const float f = static_cast<float>(i);
      c.mesh = &mesh;
      c.matrix = base * platform::Mat4::TS({f * 0.1f, f * 0.05f, 0}, {0.2f, 0.25f, 1});
      c.material = {&material,
                    material.RenderQueue(),
                    material.GetColor(),
                    material.MainTextureOffset(),
                    material.MainTextureScale(),
                    material.MainTexture()};
      c.layer = 0;
      c.context = {platform::DrawKind::Cell, static_cast<int>(i % 5), static_cast<int>(i % 4)};
    }
    benchmark::DoNotOptimize(calls.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_Draw(benchmark::State& state) {
  const int reels = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const bool half3D = state.range(2) != 0;
  Machine m(reels, rows, half3D);
  for (int i = 0; i < 100; ++i) m.Frame();  // warm: pools, lists and rigs in place
  for (auto _ : state) {
    m.Frame();
    benchmark::ClobberMemory();
  }
  const std::size_t draws = platform::Graphics::Recorder().Calls().size();

  // The ratio's two sides, measured one after the other in this run.
  constexpr int kRounds = 2000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) m.Frame();
  const double frame =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kRounds;
  const double flat = FlatMicros(draws, kRounds);

  // A moving window once warm: cells change rows and symbols every few frames.
  for (int i = 0; i < 300; ++i) {
    m.reelset->Animate();
    m.Frame();
  }
  const long long allocBefore = allocations.load();
  const std::size_t instancesBefore = m.Instances();
  constexpr int kMoving = 3000;
  for (int i = 0; i < kMoving; ++i) {
    m.reelset->Animate();
    m.Frame();
  }
  const double allocs = static_cast<double>(allocations.load() - allocBefore);

  state.counters["draws"] = static_cast<double>(draws);
  state.counters["instances"] = static_cast<double>(m.Instances());
  state.counters["frame_us"] = frame;
  state.counters["flat_us"] = flat;
  state.counters["frame_over_flat"] = frame / flat;
  state.counters["allocs_moving_frames"] = allocs;
  state.counters["new_instances_moving"] = static_cast<double>(m.Instances() - instancesBefore);
  static std::set<std::string> printed;  // once per machine, not per setup run
  if (state.iterations() > 1 &&
      printed.insert(std::to_string(reels) + "x" + std::to_string(rows) + (half3D ? "3d" : "")).second) {
    std::printf(
        "%dx%d%s: %zu draws, frame %.2f us, flat reference %.2f us (x%.1f); over %d moving frames: %.0f "
        "allocations, %zu new instances (%zu in all)\n",
        reels, rows, half3D ? " half 3D" : "", draws, frame, flat, frame / flat, kMoving, allocs,
        m.Instances() - instancesBefore, m.Instances());
  }
}
BENCHMARK(BM_Draw)->Args({5, 3, 0})->Args({6, 4, 0})->Args({6, 4, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
