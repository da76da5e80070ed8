/*
 * Turns the substitutions of a server answer into a list and applies them to a reelset. Both
 * ParseSubTriples overloads feed Append, which keeps unusable cells or names as -1 or no symbol
 * instead of failing. The checks come later, when a caller resolves the name with SubSymbolID and
 * writes with PlaceAtSubCell, and each refusal there is logged with the caller's name.
 * RestoreStrips works on the strips themselves and reads no triple.
 */
#include "engine/gameplay/SubTriple.h"

#include <cstdint>
#include <limits>

#include "engine/core/HVSharedMethods.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetContent.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine::Gameplay {

namespace {

/// A JSON whole number or a decimal integer text of 32 bits; -1 otherwise.
int CellNumber(const platform::Json& triple, const char* key) {
  const auto it = triple.find(key);
  if (it == triple.end()) return -1;
  std::int64_t n = 0;
  if (it->is_number_integer()) {
    // Parsing the number's own text makes an unsigned value beyond 64-bit signed range fail here
    // instead of wrapping to a negative one.
    if (!platform::ParseInt64(it->dump(), n)) return -1;
  } else if (!it->is_string() || !platform::ParseInt64(it->get<std::string>(), n)) {
    return -1;
  }
  // Checked before the cast, so 4294967296 becomes -1 and not reel 0.
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<int>(n);
}

void Append(std::vector<SubTriple>& out, const platform::Json& value) {
  if (!value.is_object()) return;
  SubTriple t;
  t.reel = CellNumber(value, "0");
  t.pos = CellNumber(value, "1");
  const auto name = value.find("2");
  if (name != value.end() && name->is_string()) t.symbol = name->get<std::string>();
  out.push_back(std::move(t));
}

std::string Where(const SubTriple& sub) {
  return "reel " + std::to_string(sub.reel) + ", row " + std::to_string(sub.pos);
}

}  // namespace

std::vector<SubTriple> ParseSubTriples(const platform::Json* value) {
  std::vector<SubTriple> out;
  if (!value || !value->is_object()) return out;
  for (const auto& [key, member] : value->items()) Append(out, member);
  return out;
}

std::vector<SubTriple> ParseSubTriples(const Network::SSFeatureData& members) {
  std::vector<SubTriple> out;
  for (const auto& [key, member] : members) Append(out, member);
  return out;
}

bool SubCellInside(const Reelsets::Reelset& reelset, const SubTriple& sub, std::string_view who) {
  // The reel is tested before GetVisibleSymbols gets it as an index, so the order of these
  // conditions matters.
  if (sub.reel >= 0 && sub.reel < reelset.ReelsCount() && sub.pos >= 0 && sub.pos < reelset.GetVisibleSymbols(sub.reel))
    return true;
  platform::LogWarning(std::string(who) + ": substitution at " + Where(sub) + " lies outside '" +
                       reelset.GetGameObject().Name() + "'; skipped");
  return false;
}

int SubSymbolID(Reelsets::Reelset& reelset, const SubTriple& sub, std::string_view who) {
  Reelsets::SymbolManager* table = reelset.symbols.Get();
  // A reelset without a symbol table ends in the same -1 as an unknown name.
  const int id = table && sub.symbol ? table->GetSymbolID(*sub.symbol) : -1;
  if (id < 0)
    platform::LogWarning(std::string(who) + ": substitution at " + Where(sub) + " names " +
                         (sub.symbol ? "the unknown symbol " + platform::Quoted(*sub.symbol) : std::string("no symbol")) +
                         "; skipped");
  return id;
}

// Only the cell is checked here; symbolID is passed on as it is, so a caller handles a -1 from
// SubSymbolID first.
bool PlaceAtSubCell(Reelsets::Reelset& reelset, const SubTriple& sub, int symbolID, std::string_view who) {
  if (!SubCellInside(reelset, sub, who)) return false;
  reelset.SetTargetReelItem(sub.reel, sub.pos, symbolID, true);
  return true;
}

void RestoreStrips(Reelsets::Reelset& reelset, bool take) {
  if (HVSharedMethods::OnlineGame() && reelset.currentReelIDs && !reelset.currentReelIDs->empty()) {
    // A copy, so the argument does not refer into currentReelIDs while the reelset merges. On this
    // path `take` has no effect.
    const std::string ids = *reelset.currentReelIDs;
    reelset.MergeWithReelIDs(ids);
    return;
  }
  // An answer without "stop_reels" names no strips to merge: the snapshot stands in.
  auto* content = reelset.GetGameObject().GetOrAddComponent<Reelsets::ReelsetContent>();
  content->Link();
  if (take)
    content->Get();
  else
    content->Set();
}

}  // namespace HVEngine::Gameplay
