#pragma once
// Symbol substitutions of the server's answers: each one an object
// {"0": reel, "1": row, "2": symbol name} in an object whose member names
// mean nothing. One reading serves every answer key that carries them, and
// one cell check guards every placing, so a game never writes outside its
// reels. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/SSSpinResponse.h"
#include "platform/data/Json.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

/// One substitution: the symbol a landing cell shows instead.
struct SubTriple {
  /// Reel from 0 at the left; -1 when the server's value is no 32-bit whole number.
  int reel = -1;
  /// Visible row from 0 at the top; -1 when the server's value is no 32-bit whole number.
  int pos = -1;
  /// A symbol name of the reelset's table; none when the server's value is no text.
  std::optional<std::string> symbol;

  bool operator==(const SubTriple&) const = default;
};

/// The substitutions of an answer key's value, in member order: none when the
/// value is absent or no object; members that are no object are skipped. A
/// triple keeps its place in the list whatever its cell or name, so a game
/// that acts per entry (a reel turned wild) still sees it.
std::vector<SubTriple> ParseSubTriples(const platform::Json* value);
/// The same over a feature block's members.
std::vector<SubTriple> ParseSubTriples(const Network::SSFeatureData& members);

/// The triple's cell lies inside the reelset (a reel of it, a visible row of
/// that reel); otherwise false, logged with `who`.
bool SubCellInside(const Reelsets::Reelset& reelset, const SubTriple& sub, std::string_view who);
/// The id of the triple's symbol in the reelset's table; -1 for no name or an
/// unknown one, logged with `who`.
int SubSymbolID(Reelsets::Reelset& reelset, const SubTriple& sub, std::string_view who);
/// Writes `symbolID` at the triple's landing cell, visible, when the cell is
/// inside the reelset; false (logged) when it is not.
bool PlaceAtSubCell(Reelsets::Reelset& reelset, const SubTriple& sub, int symbolID, std::string_view who);

/// The conversion cycle's strip restore: the reels' strips back to the stored
/// ones, so that nothing an earlier spin placed stays. Online the stored strip
/// texts of the reelset's current strip ids are merged over the strips;
/// offline, or online with no current strip ids, the reelset's content
/// snapshot is taken (`take`) or written back.
void RestoreStrips(Reelsets::Reelset& reelset, bool take);

}  // namespace HVEngine::Gameplay
