#include "platform/ui/EventBinding.h"

namespace platform {

bool EventBinding::Invoke(const Arg& arg) const {
  GameObject* g = target.Get();
  if (!g || method.empty() || g->DestroyPending()) return false;
  return g->SendMessage(method, arg, true);
}

void InvokeAll(const std::vector<EventBinding>& bindings, const Arg& arg) {
  const auto copy = bindings;  // a handler may change the list it was called from
  for (const EventBinding& b : copy) b.Invoke(arg);
}

}  // namespace platform
