/*
 * Gives each Object a slot, a generation and an id when it is built and frees the slot when it is
 * destroyed, so handles can tell it from a later object in the same slot.
 */
#include "platform/core/Object.h"

#include <vector>

namespace platform {
namespace detail {
SlotView slotView;
}  // namespace detail

namespace {
using detail::SlotEntry;
struct SlotTable {
  std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
  std::vector<std::uint32_t> free;
  std::uint64_t nextId = 1;
};
// Never destroyed: objects owned by other statics may outlive any static here.
SlotTable& Table() {
  static SlotTable* table = new SlotTable;
  return *table;
}
void Acquire(Object* o, std::uint32_t& slot, std::uint32_t& generation, std::uint64_t& id) {
  auto& t = Table();
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
    // push_back may move the array, so the view that handles read must follow; reusing a slot
    // moves nothing.
    detail::slotView = {t.slots.data(), static_cast<std::uint32_t>(t.slots.size())};
  }
  t.slots[slot].object = o;
  generation = t.slots[slot].generation;
  id = t.nextId++;
}
}  // namespace

Object::Object() { Acquire(this, slot_, generation_, id_); }
Object::Object(const Object&) { Acquire(this, slot_, generation_, id_); }

Object::~Object() {
  auto& t = Table();
  auto& e = t.slots[slot_];
  e.object = nullptr;
  // A handle holding generation 1 goes stale once this reads 2. 0 is skipped because it marks a
  // null handle.
  if (++e.generation == 0) e.generation = 1;
  t.free.push_back(slot_);
}

}  // namespace platform
