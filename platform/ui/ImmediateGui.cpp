/*
 * Runs the registered passes from one shared frame hook in the render phase, installed when the
 * first pass is added. Clicks queued between frames move into the running frame's list as it
 * begins, and a button consumes the one matching its label. Labels gather while the passes run and
 * are published at the end, so a driver reads a whole frame.
 */
#include "platform/ui/ImmediateGui.h"

#include <algorithm>

namespace platform {

namespace {
struct Pass {
  std::uint64_t id;
  Handle<Component> owner;
  std::function<void()> fn;
};
struct GuiState {
  std::vector<Pass> passes;
  std::uint64_t nextId = 1;
  std::uint64_t hook = 0;
  std::vector<std::string> clicks;       // waiting for the next frame's passes
  std::vector<std::string> frameClicks;  // answered by this frame's passes
  std::vector<std::string> drawn, lastDrawn;
  std::int64_t frame = -1;
};
GuiState& State() {
  static GuiState s;
  return s;
}

void RunPasses() {
  auto& s = State();
  std::erase_if(s.passes, [](const Pass& p) { return !p.owner; });
  s.frame = Time::FrameCount();
  s.frameClicks = std::move(s.clicks);
  s.clicks.clear();
  s.drawn.clear();
  const auto passes = s.passes;  // a pass may add or remove passes
  for (const Pass& p : passes) {
    Component* c = p.owner.Get();
    // The copy may still hold a pass that an earlier one has just removed, so its id is looked up
    // in the live list first.
    const bool registered = std::any_of(s.passes.begin(), s.passes.end(), [&](const Pass& q) { return q.id == p.id; });
    if (c && registered && c->IsActiveAndEnabled()) p.fn();
  }
  s.lastDrawn = s.drawn;
  s.frameClicks.clear();
}
}  // namespace

std::uint64_t ImmediateGui::AddPass(Component* owner, std::function<void()> pass) {
  auto& s = State();
  // Engine::Reset drops every frame hook: start again when no pass is left.
  std::erase_if(s.passes, [](const Pass& p) { return !p.owner; });
  // RunPasses can empty the list by dropping dead owners while the hook stays recorded; removing
  // that one first keeps the passes from running twice a frame.
  if (s.passes.empty()) {
    if (s.hook != 0) Engine::RemoveFrameHook(s.hook);
    s.hook = Engine::AddFrameHook(FramePhase::Render, RunPasses);
    s.clicks.clear();
    s.lastDrawn.clear();
  }
  s.passes.push_back({s.nextId, Handle<Component>(owner), std::move(pass)});
  return s.nextId++;
}

void ImmediateGui::RemovePass(std::uint64_t id) {
  auto& s = State();
  std::erase_if(s.passes, [&](const Pass& p) { return p.id == id || !p.owner; });
  if (s.passes.empty() && s.hook != 0) {
    Engine::RemoveFrameHook(s.hook);
    s.hook = 0;
    s.clicks.clear();  // nothing is drawn: no button to click
    s.lastDrawn.clear();
  }
}

bool ImmediateGui::Button(std::string_view label) {
  auto& s = State();
  s.drawn.emplace_back(label);
  auto it = std::find(s.frameClicks.begin(), s.frameClicks.end(), label);
  if (it == s.frameClicks.end()) return false;
  // One click answers one button: of two with the same label, the first asked for takes it.
  s.frameClicks.erase(it);
  return true;
}

void ImmediateGui::Click(std::string_view label) {
  auto& s = State();
  if (s.hook != 0) s.clicks.emplace_back(label);
}

std::vector<std::string> ImmediateGui::Buttons() { return State().lastDrawn; }

}  // namespace platform
