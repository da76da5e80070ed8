/*
 * Each fixed step compares the owner's span with the one last written and, on a change, splits it
 * over the three labels, skipping those not found.
 */
#include "engine/ui/HVTimeSpanDisplay.h"

#include <cstdlib>
#include <string>

namespace HVEngine::UI {

namespace {
platform::Label* ChildLabel(const platform::GameObject& go, const char* name) {
  platform::GameObject* child = go.FindChild(name);
  return child ? child->GetComponent<platform::Label>() : nullptr;
}

/// Two digits, with a sign for a negative span: "05", "-05".
std::string TwoDigits(std::int64_t v) {
  const std::int64_t m = std::llabs(v);
  std::string out = v < 0 ? "-" : "";
  if (m < 10) out += '0';
  return out + std::to_string(m);
}
}  // namespace

void HVTimeSpanDisplay::Start() {
  hLabel = ChildLabel(GetGameObject(), "h");
  mLabel = ChildLabel(GetGameObject(), "m");
  sLabel = ChildLabel(GetGameObject(), "s");
}

void HVTimeSpanDisplay::FixedUpdate() {
  const std::int64_t ticks = displayValue.count();
  if (ticks == lastTicks) return;
  // 93784 seconds are 26 h 3 min 4 s: 26 % 24 gives "02", 1563 % 60 gives "03" and the rest "04".
  const std::int64_t seconds = ticks / 10'000'000;
  // Division rounds towards zero and remainders keep the sign, so -65 seconds shows "00", "-01"
  // and "-05".
  if (platform::Label* h = hLabel.Get()) h->SetText(TwoDigits(seconds / 3600 % 24));
  if (platform::Label* m = mLabel.Get()) m->SetText(TwoDigits(seconds / 60 % 60));
  if (platform::Label* s = sLabel.Get()) s->SetText(TwoDigits(seconds % 60));
  lastTicks = ticks;
}

}  // namespace HVEngine::UI
