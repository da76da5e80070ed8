/*
 * Builds the table that maps a game's key to its scene and server functions. Game modules add
 * their bindings through GameRowBinding constructors during start-up; Build then makes the default
 * rows from kGames, lays the bindings over them and hands the result to GameInfo::Data. The
 * binding list is kept after that, so a later Build, once Data is empty again, applies the same
 * bindings.
 */
#include "games/common/HVGameInfoBuilder.h"

#include <array>

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/GameInfo.h"
#include "platform/core/Log.h"

namespace HVGS {

using HVEngine::Network::GameData;
using HVEngine::Network::GameInfo;

namespace {

// The views point at string literals, which live as long as the program.
struct Row {
  std::string_view key;
  std::string_view scene;
  bool server;   ///< has a server side: session, URL table, paytable
  bool chooses;  ///< serves "feature_choose"
};

// In table order: the reverse lookup by scene name walks the rows this way.
constexpr std::array<Row, 33> kGames{{
    {"strawquill_ss", "Strawquill", true, true},
    {"strawquill_vip", "StrawquillVIP", true, true},
    {"propwind_2_ss", "Propwind", true, false},
    {"vexcrank", "Vexcrank", true, false},
    {"tidewhistle", "Tidewhistle", true, false},
    {"shellroll_ss", "Shellroll", true, false},
    {"emberwing", "Emberwing", true, false},
    {"emberwing_vip", "EmberwingVIP", true, false},
    {"sandoric_4_ss", "Sandoric4", true, false},
    {"glimmerpaws", "Glimmerpaws", true, false},
    {"glimmerpaws_vip", "GlimmerpawsVIP", true, false},
    {"thornvale", "Thornvale", true, false},
    {"thornvale_vip", "ThornvaleVIP", true, false},
    {"hoofbeat_ss", "Hoofbeat", false, false},
    {"cobbledeep_ss", "Cobbledelve", true, false},
    {"savannor_deluxe_ss", "SavannorDeluxe", true, false},
    {"fiddlewort", "Fiddlewort", true, true},
    {"fiddlewort_vip", "FiddlewortVIP", true, true},
    {"rosewyn", "Rosewyn", true, false},
    {"rosewyn_vip", "RosewynVIP", true, false},
    {"jinglebark_2_ss", "Jinglebark2", true, false},
    {"zephyrlamp", "Zephyrlamp", true, true},
    {"zephyrlamp_vip", "ZephyrlampVIP", true, true},
    {"orbellane_ss", "Orbellane", true, false},
    {"bambrel_ss", "Bambrel", true, false},
    {"jubiloo", "Jubiloo", true, false},
    {"jubiloo_vip", "JubilooVIP", true, false},
    {"glacimo_ss", "Glacimo", false, false},
    {"dunewright_2_ss", "Dunewright2", true, false},
    {"hollyrime", "Hollyrime", true, false},
    {"nightmarrow", "Nightmarrow", true, false},
    {"lanternfall", "Lanternfall2", true, false},
    {"iron_cask", "Ironcask", true, false},
}};

/// Filled while the program starts, before any table is built; kept across engine resets.
std::vector<GameRowBinding>& BindingList() {
  // A static inside the function is built on first use, so a binding constructed in another source
  // file finds the list ready whatever the order of initialisation.
  static std::vector<GameRowBinding> list;
  return list;
}

}  // namespace

GameRowBinding::GameRowBinding(std::string rowKey, HVEngine::Network::CustomGameURLSS urlTable,
                               HVEngine::Network::CustomGameSessionSS starter,
                               HVEngine::Network::CustomPaytableURLSS loader)
    : key(std::move(rowKey)), url(std::move(urlTable)), session(std::move(starter)), paytable(std::move(loader)) {
  // The list holds a copy; the binding object itself need not stay alive.
  BindingList().push_back(*this);
}

const std::vector<GameRowBinding>& HVGameInfoBuilder::Bindings() { return BindingList(); }

std::optional<std::string> HVGameInfoBuilder::GameURL(std::string_view key, bool chooses,
                                                      std::optional<std::string_view> type) {
  // An absent type is not equal to "feature_choose" and goes on to ServerPath.
  if (!chooses && type == "feature_choose") return std::nullopt;
  return GameInfo::ServerPath(key, type);
}

GameData HVGameInfoBuilder::GameRow(std::string_view key, std::string_view scene, bool chooses) {
  GameData row;
  row.GameName = std::string(scene);
  // The game modules with a starter or loader of their own bind it here when they are built.
  row.GameSessionSS = &HVEngine::Gameplay::BaseGameNetwork::StartGameSessionSS;
  row.GamePaytableSS = &HVEngine::Gameplay::FeatureGameNetwork::GetPaytableSS;
  // The function outlives this call, so it owns the key as a string instead of holding the view.
  row.GameURLSS = [k = std::string(key), chooses](std::optional<std::string_view> type) {
    return GameURL(k, chooses, type);
  };
  return row;
}

void HVGameInfoBuilder::Build() {
  // A table already in place is kept, so a binding added after the build has no effect until Data
  // is emptied.
  if (GameInfo::Data) return;
  platform::OrderedMap<GameData> rows;
  rows["lobby"] = GameData{HVEngine::HVSharedData::LobbyScene, {}, {}, {}};
  // A row without a server side has its scene name and empty functions: "hoofbeat_ss" gets just
  // "Hoofbeat".
  for (const Row& r : kGames)
    rows[r.key] = r.server ? GameRow(r.key, r.scene, r.chooses) : GameData{std::string(r.scene), {}, {}, {}};
  for (const GameRowBinding& b : BindingList()) {
    const auto it = rows.find(b.key);
    GameData* row = it != rows.end() ? &it->second : nullptr;
    // An empty GameURLSS marks a row without a server side, so a binding to one is refused like an
    // unknown key.
    if (!row || !row->GameURLSS) {
      platform::LogWarning("A game module binds the row \"" + b.key + "\", which the game table has no server row for");
      continue;
    }
    // A part left empty keeps what the row has, at first the default from GameRow; with two
    // bindings for one row the later one wins, part by part.
    if (b.url) row->GameURLSS = b.url;
    if (b.session) row->GameSessionSS = b.session;
    if (b.paytable) row->GamePaytableSS = b.paytable;
  }
  // Published last, with the bindings already in.
  GameInfo::Data = std::move(rows);
}

}  // namespace HVGS
