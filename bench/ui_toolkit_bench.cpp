// One frame of a lobby-sized screen of the app's UI widgets: 200 colour
// proxies whose colours an animation drives, 50 looping sprite sheets, 20
// compound buttons following a source button, 20 stored states, 4 page
// indicators under scroll views that keep moving, and a clip slider eased
// towards its target each fixed step. Reports the frame's time beside a flat
// loop doing the same writes on plain arrays in the same run, each frame of
// both timed alone, the two in turns (goal: at most 15 times it) and the heap allocations per frame once warm (goal: none),
// counted inside the frame only, not in the stimulus that moves the views
// and switches the source button.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/ui/Proxies.h"
#include "engine/ui/SpriteSheetAnimation.h"
#include "engine/ui/StoreState.h"
#include "engine/ui/UIClipSlider.h"
#include "engine/ui/UICompoundButton.h"
#include "engine/ui/UIScrollviewPages.h"
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UICamera.h"

using benchfixture::allocations;

namespace uibench {

using namespace HVEngine::UI;
using platform::GameObject;

constexpr int kProxies = 200, kSheets = 50, kButtons = 20, kStates = 20, kPages = 4, kCards = 10;
constexpr int kSheetFrames = 20;

/// Eases a level bar towards a target as the game screens do: a tenth of the
/// way each fixed step, at least 0.001, at most 0.1.
class Easer : public platform::Component {
  HV_COMPONENT(Easer, platform::Component)
 public:
  UIClipSlider* bar = nullptr;
  float target = 0.9f;

 protected:
  void FixedUpdate() override {
    float d = target - bar->value();
    if (d == 0) {
      target = target > 0.5f ? 0.2f : 0.9f;
      return;
    }
    if (d < 0) d += 1;
    if (d > 0.001f) d = std::min(0.1f, std::max(0.001f, d * 0.1f));
    float next = bar->value() + d;
    if (next > 1 || (next >= 1 && target < 1)) next -= 1;
    bar->Setvalue(next);
  }
};

std::string Definition(int frames) {
  std::string xml = "<sheet><texture height=\"64\" prefix=\"c\">";
  for (int i = 0; i < frames; ++i)
    xml +=
        "<frame n=\"c" + std::to_string(i) + ".png\" x=\"" + std::to_string(32 * i) + "\" y=\"0\" w=\"32\" h=\"32\"/>";
  return xml + "</texture></sheet>";
}

struct Screen {
  std::vector<Misc::UIColorProxy*> proxies;
  std::vector<platform::ScrollView*> views;
  platform::Button* source = nullptr;
  std::unique_ptr<platform::Texture> sheetTexture;
};

void Build(Screen& s) {
  GameObject* ui = GameObject::Create("UI");
  ui->AddComponent<platform::Camera>();
  ui->AddComponent<platform::UICamera>();
  for (int i = 0; i < kProxies; ++i) {
    GameObject* g = GameObject::Create("Glow", ui);
    g->AddComponent<platform::Widget>();
    s.proxies.push_back(g->AddComponent<Misc::UIColorProxy>());
  }
  s.sheetTexture = std::make_unique<platform::Texture>("coins", 32 * kSheetFrames, 64);
  const std::string definition = Definition(kSheetFrames);
  for (int i = 0; i < kSheets; ++i) {
    GameObject* g = GameObject::Create("Coin", ui);
    g->SetActive(false);
    auto* r = g->AddComponent<platform::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<platform::Material>("Halvane/Sprite Sheet", "coins"));
    r->material->SetMainTexture(s.sheetTexture.get());
    r->material->SetFloat("Animated", 1);
    auto* anim = g->AddComponent<SpriteSheetAnimation>();
    platform::JsonError err;
    if (!SpriteSheetAnimation::StaticType().FindField("definition")->read(*anim, platform::Json(definition), err))
      std::abort();
    anim->frame = static_cast<float>(i % kSheetFrames);
    g->SetActive(true);
  }
  GameObject* src = GameObject::Create("Source", ui);
  src->AddComponent<platform::Collider>();
  s.source = src->AddComponent<platform::Button>();
  for (int i = 0; i < kButtons; ++i) {
    GameObject* g = GameObject::Create("Collect", ui);
    g->AddComponent<platform::Collider>();
    auto* b = g->AddComponent<UICompoundButton>();
    b->normalState = GameObject::Create("Normal", g);
    b->pressedState = GameObject::Create("Pressed", g);
    b->inactiveState = GameObject::Create("Inactive", g);
    b->stateSource = s.source;
  }
  for (int i = 0; i < kStates; ++i) {
    GameObject* g = GameObject::Create("Banner", ui);
    g->AddComponent<StoreState>()->targets.push_back({GameObject::Create("Badge", g), i});
  }
  for (int p = 0; p < kPages; ++p) {
    GameObject* list = GameObject::Create("List", ui);
    auto* panel = list->AddComponent<platform::Panel>();
    panel->clipping = platform::Clipping::SoftClip;
    panel->baseClipRegion = {500, 0, 1000, 200};
    auto* view = list->AddComponent<platform::ScrollView>();
    s.views.push_back(view);
    for (int c = 0; c < kCards; ++c) {
      GameObject* card = GameObject::Create("Card", list);
      card->GetTransform().SetLocalPosition({125.0f + 250.0f * static_cast<float>(c), 0, 0});
      card->AddComponent<platform::Widget>()->width = 250;
    }
    GameObject* pagesObject = GameObject::Create("Pages", ui);
    GameObject* tick = GameObject::Create("tick", pagesObject);
    GameObject::Create("On", tick);
    GameObject::Create("Off", tick);
    GameObject::Create("background", pagesObject)->AddComponent<platform::Sprite>();
    auto* pages = pagesObject->AddComponent<UIScrollviewPages>();
    pages->container = view;
    pages->tickSize = 20;
    tick->AddComponent<UIPagesTick>()->owner = pages;
    tick->SetActive(false);
  }
  GameObject* level = GameObject::Create("Progress Bar", ui);
  GameObject* fill = GameObject::Create("Fill", level);
  fill->AddComponent<platform::Panel>();
  auto* bar = level->AddComponent<UIClipSlider>();
  bar->foreground = fill;
  bar->fullSize = {300, 24};
  bar->rawValue = 0;
  level->AddComponent<Easer>()->bar = bar;
}

/// What moves between frames: animation curves driving the proxies' colours,
/// the lists sliding, and now and then the source button switching.
void Stimulus(Screen& s, long long frame) {
  const float t = static_cast<float>(frame % 100) * 0.01f;
  for (auto* p : s.proxies) p->color.a = t;
  const float dx = frame % 200 < 100 ? -3.0f : 3.0f;
  for (auto* v : s.views) v->MoveRelative({dx, 0, 0});
  if (frame % 10 == 0) s.source->SetIsEnabled(!s.source->IsEnabled());
}

// ---- the flat reference: the same writes on plain arrays ----

struct FlatColor {
  platform::Color proxy, widget;
  unsigned changes = 0;
};
struct FlatSheet {
  float frame = 0, speed = 0.5f;
  int drawn = -1;
  float offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
  float rotation = 0, scaleWidth = 1, scaleHeight = 1, offsetWidth = 0, offsetHeight = 0;
};
struct FlatButton {
  bool collider = true, oldState = true;
  bool normal = true, pressed = false, inactive = false;
};
/// A card's place in its list: an affine 2D transform, and its widget's box.
struct FlatCard {
  float m[2][3] = {{1, 0, 0}, {0, 1, 0}};
  float halfW = 125, halfH = 50;
};
struct FlatPages {
  float position = 0, initial = 0;
  FlatCard cards[kCards];
  int ticks = 0;
  bool on[8] = {};
};

double FlatFrameMicros(long long frames) {
  std::vector<FlatColor> colors(kProxies);
  std::vector<FlatSheet> sheets(kSheets);
  for (int i = 0; i < kSheets; ++i) sheets[static_cast<std::size_t>(i)].frame = static_cast<float>(i % kSheetFrames);
  std::vector<FlatButton> buttons(kButtons);
  std::vector<bool> stored(kStates), badges(kStates, true);
  std::vector<FlatPages> pages(kPages);
  for (auto& p : pages)
    for (int c = 0; c < kCards; ++c) p.cards[c].m[0][2] = 125.0f + 250.0f * static_cast<float>(c);
  bool source = true;
  float bar = 0, target = 0.9f, clipWidth = 0;
  double us = 0;
  for (long long f = 0; f < frames; ++f) {
    const float t = static_cast<float>(f % 100) * 0.01f;
    for (auto& c : colors) c.proxy.a = t;
    if (f % 10 == 0) source = !source;
    const float dx = f % 200 < 100 ? -3.0f : 3.0f;
    for (auto& p : pages) p.position += dx;
    benchmark::ClobberMemory();
    // The frame, timed as the UI's is: the stimulus stays outside.
    const auto start = std::chrono::steady_clock::now();
    for (auto& c : colors)
      if (!(c.widget == c.proxy)) {
        c.widget = c.proxy;
        ++c.changes;
      }
    for (auto& s : sheets) {
      s.frame = std::fmod(s.frame + s.speed, static_cast<float>(kSheetFrames));
      const int id = static_cast<int>(s.frame);
      if (id == s.drawn) continue;
      s.drawn = id;
      s.offsetX = static_cast<float>(32 * id) / (32.0f * kSheetFrames);
      s.offsetY = 0.5f;
      s.scaleX = 1.0f / kSheetFrames;
      s.scaleY = 0.5f;
      s.rotation = 0;
      s.scaleWidth = s.scaleHeight = 1;
      s.offsetWidth = s.offsetHeight = 0;
    }
    for (auto& b : buttons)
      if (b.collider != source) {
        b.collider = source;
        b.oldState = source;
        b.normal = source;
        b.inactive = !source;
        b.pressed = false;
      }
    for (int i = 0; i < kStates; ++i) stored[static_cast<std::size_t>(i)] = badges[static_cast<std::size_t>(i)];
    for (auto& p : pages) {
      float lo = 1e9f, hi = -1e9f;
      for (const auto& c : p.cards)
        for (const float cx : {-c.halfW, c.halfW})
          for (const float cy : {-c.halfH, c.halfH}) {
            const float x = c.m[0][0] * cx + c.m[0][1] * cy + c.m[0][2];
            lo = std::min(lo, x);
            hi = std::max(hi, x);
          }
      const int total = 2 * static_cast<int>((hi - lo) * 0.5f), page = 1000;
      p.ticks = total / page + (total % page != 0);
      const int lit = std::clamp(static_cast<int>(p.initial - p.position + page - 100) / page, 0, p.ticks - 1);
      for (int i = 0; i < p.ticks; ++i) p.on[i] = i == lit;
    }
    float d = target - bar;
    if (d == 0) target = target > 0.5f ? 0.2f : 0.9f;
    if (d < 0) d += 1;
    if (d > 0.001f) d = std::min(0.1f, std::max(0.001f, d * 0.1f));
    if (d != 0) bar = bar + d > 1 ? bar + d - 1 : bar + d;
    clipWidth = 2 * 300 * bar;
    benchmark::ClobberMemory();
    us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(colors.data());
  benchmark::DoNotOptimize(sheets.data());
  benchmark::DoNotOptimize(buttons.data());
  benchmark::DoNotOptimize(pages.data());
  benchmark::DoNotOptimize(clipWidth);
  return us / static_cast<double>(frames ? frames : 1);
}

void BM_UIToolkitFrame(benchmark::State& state) {
  platform::Engine::Reset();
  Screen s;
  Build(s);
  long long frame = 0;
  for (; frame < 300; ++frame) {  // warm up: every sheet frame, tick and state seen
    Stimulus(s, frame);
    platform::Engine::Tick(1.0 / 50);
  }
  // One frame after another with the stimulus between them, each frame timed alone; the mean.
  auto frameMicros = [&](long long count, long long* allocs) {
    double us = 0;
    for (long long i = 0; i < count; ++i) {
      Stimulus(s, frame++);
      const long long before = allocations.load();
      const auto start = std::chrono::steady_clock::now();
      platform::Engine::Tick(1.0 / 50);  // one fixed step per frame
      us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (allocs) *allocs += allocations.load() - before;
    }
    return us / static_cast<double>(count ? count : 1);
  };
  // The ratio from turns of the two, each side's best: the machine is shared.
  double bestUs = 1e300, bestFlatUs = 1e300;
  for (int round = 0; round < 5; ++round) {
    bestFlatUs = std::min(bestFlatUs, FlatFrameMicros(2000));
    bestUs = std::min(bestUs, frameMicros(2000, nullptr));
  }
  long long frames = 0, inFrame = 0;
  double frameUs = 0;
  for (auto _ : state) {
    frameUs += frameMicros(1, &inFrame);
    ++frames;
  }
  frameUs /= static_cast<double>(frames ? frames : 1);
  const double flatUs = bestFlatUs, ratio = bestUs / bestFlatUs;
  state.counters["allocs_per_frame"] = static_cast<double>(inFrame) / static_cast<double>(frames ? frames : 1);
  state.counters["frame_us"] = frameUs;
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = ratio;
  static bool printed = false;  // once: the setup runs come with few frames
  if (!printed && frames >= 1000 && (printed = true))
    std::printf(
        "UI frame %.2f us (best %.2f) beside a flat loop of the same writes %.3f us: ratio %.1f, %.3f allocations a "
        "frame\n",
        frameUs, bestUs, flatUs, ratio, static_cast<double>(inFrame) / static_cast<double>(frames));
  platform::Engine::Reset();
}
BENCHMARK(BM_UIToolkitFrame)->Unit(benchmark::kMicrosecond);

}  // namespace uibench
