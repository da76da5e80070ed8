/*
 * Looks up the game table by game key or by scene name and builds request paths, with null or an
 * empty handler as the result when the table is unfilled, the key is unknown or the routine is
 * missing.
 */
#include "engine/network/GameInfo.h"

namespace HVEngine::Network {

std::optional<platform::OrderedMap<GameData>> GameInfo::Data;

std::optional<std::string> GameInfo::ServerPath(std::string_view folder, std::optional<std::string_view> type) {
  if (!type) return std::nullopt;
  for (const RequestType& r : requestTypes)
    if (r.type == *type) {
      // Folder "abc" with type "spin" gives "games/abc/spin.php".
      std::string path = "games/";
      path.append(folder).append("/").append(r.file);
      return path;
    }
  return std::nullopt;
}

// Scans the rows in order, because the map is keyed by game key and not by scene.
std::optional<std::string> GameInfo::GetGameShortName(std::string_view levelname) {
  if (!Data) return std::nullopt;
  for (const auto& [key, row] : *Data)
    if (row.GameName == levelname) return key;
  return std::nullopt;
}

std::optional<std::string> GameInfo::GetGameURL(std::string_view gameShortName, std::optional<std::string_view> type) {
  if (!Data) return std::nullopt;
  const GameData* row = Data->get(gameShortName);
  if (!row || !row->GameURLSS) return std::nullopt;
  return row->GameURLSS(type);
}

CustomPaytableURLSS GameInfo::GetGamePaytableHandler(std::string_view gameShortName) {
  if (!Data) return {};
  const GameData* row = Data->get(gameShortName);
  return row ? row->GamePaytableSS : CustomPaytableURLSS{};
}

void GameInfo::ResetStatics() { Data.reset(); }

}  // namespace HVEngine::Network
