#pragma once
// The fixture game: the local game server's "testslot" (5x3, one reelset,
// 10 lines, a wild and a scatter), its game module's five classes and the
// scene data of its game scene
// (UI with spin button, bet panel, win meter, balance and free-games label;
// network, controller, screens holder; the reelset with the symbols of the
// game's data file, the same file the server plays from). Test and bench
// tooling, header only.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "games/testslot/TestSlotGame.h"
#include "platform/data/Json.h"

namespace fixturegame {

using namespace testslot;
using namespace HVEngine::Gameplay;

/// A game data file of the server's games folder; null when missing or malformed.
inline std::optional<platform::Json> ReadGameFile(const std::string& gamesDir, const std::string& key) {
  std::ifstream in(gamesDir + "/" + key + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return platform::ParseJsonText(text.str());
}

/// A tappable UI object: a button widget with a tap box, and `component` when given.
inline platform::Json ButtonObject(const std::string& name, const std::string& component = {}) {
  platform::Json components = platform::Json::array({{{"type", "Button"}}, {{"type", "Collider"}}});
  if (!component.empty()) components.push_back({{"type", component}});
  return {{"name", name}, {"components", components}};
}

inline platform::Json LabelObject(const std::string& name, platform::Json more = platform::Json::array()) {
  platform::Json components = platform::Json::array({{{"type", "Label"}}});
  for (auto& c : more) components.push_back(c);
  return {{"name", name}, {"components", components}};
}

/// The game's help content (three pages, a paytable page of every symbol,
/// two tabs) and the tip box shown when the game opens: inactive templates
/// under the screens holder `screens`, as a game scene carries them.
inline platform::Json HelpObjects(const platform::Json& game, const std::string& screens) {
  using platform::Json;
  auto text = [](const std::string& name, const std::string& value) {
    Json label = {{"type", "Label"}, {"fields", {{"text", value}}}};
    return Json{{"name", name}, {"components", Json::array({label})}};
  };
  auto tab = [&](const std::string& name, const std::string& page) {
    return Json{{"name", name},
                {"components",
                 {{{"type", "Button"}},
                  {{"type", "Collider"}},
                  {{"type", "HVHelpScreenButton"}, {"fields", {{"screen", {{"ref", screens + "/HelpContent/Pages/" + page}}}}}}}}};
  };
  Json symbols = Json::array();
  for (const auto& s : game["symbols"]) {
    Json counts = Json::array();
    for (int c = 1; c <= 5; ++c) counts.push_back({{"name", std::to_string(c)}, {"children", {text("Value", "")}}});
    symbols.push_back({{"name", s["name"]}, {"children", {{{"name", "amounts"}, {"children", counts}}}}});
  }
  Json pages = {{{"scrollValue", 0}, {"title", "HOW TO PLAY"}},
                {{"scrollValue", 0.4}, {"title", "PAYLINES"}},
                {{"scrollValue", 0.8}, {"title", "FREE GAMES"}}};
  Json help = {
      {"name", "HelpContent"},
      {"active", false},
      {"components", {{{"type", "HVHelpScreenContent"}, {"fields", {{"pages", pages}}}}}},
      {"children",
       {{{"name", "PageTitle"}, {"children", {text("titleText", "HOW TO PLAY")}}},
        {{"name", "Tabs"}, {"children", {tab("HelpTab", "Help"), tab("PaytableTab", "Paytable")}}},
        {{"name", "Pages"},
         {"children",
          {{{"name", "Help"},
            {"children",
             {text("Page1", "Line up symbols from the left"), text("Page2", "Wins pay on every active line"),
              text("Page3", "Scatters win free games"), {{"name", "ScrollBar"}, {"components", {{{"type", "Slider"}}}}}}}},
           {{"name", "Paytable"}, {"active", false}, {"components", {{{"type", "HVPaytable"}}}}, {"children", symbols}}}}}}}};
  Json tip = {{"name", "InfoBox"},
              {"active", false},
              {"components",
               {{{"type", "Animation"}, {"fields", {{"clip", {{"name", "InfoBoxIn"}, {"length", 0.5}}}}}},
                {{"type", "HVInfoBox"}}}},
              {"children", {text("Text", "HOLD SPIN FOR AUTOPLAY")}}};
  return Json::array({help, tip});
}

/// The game scene of `game` (a game data file): objects laid out far enough
/// apart that the UI ray test finds each one alone.
inline platform::Json GameScene(const platform::Json& game, platform::Json ladder = {1, 2, 5}) {
  using platform::Json;
  Json symbols = Json::array();
  for (const auto& s : game["symbols"]) {
    Json d = s;
    d["maxInstances"] = {4, 4, 4, 4, 4};
    if (s.value("scatter", false)) d["maxInstances"] = {1, 1, 1, 1, 1};
    symbols.push_back(d);
  }
  Json reels = Json::array();
  for (int r = 0; r < 5; ++r) reels.push_back({{"visibleSymbols", game["rows"]}});
  // The game's lines as the session's payline table gives them (rows 1-based
  // here), so that a scene played without a server has them too.
  Json lines = Json::array();
  for (const auto& line : game["paylines"]) {
    Json elements = Json::array();
    for (const auto& row : line) elements.push_back(row.get<int>() + 1);
    lines.push_back({{"elements", elements}});
  }
  Json paylines = {{"configs", {{{"name", "Lines"}, {"fromServer", true}, {"reels", 5}, {"paylines", lines}}}}};

  auto at = [](Json object, float x, float y) {
    object["position"] = {x, y, 0};
    return object;
  };
  Json spin = at(ButtonObject("SpinButton", "TestSlotSpinButton"), 400, -300);
  spin["children"] = {LabelObject("TextBig"), LabelObject("TextSmall")};
  Json bets = {{"name", "Bets"},
               {"position", {-400, -300, 0}},
               {"components", {{{"type", "PlayerBetLines"}, {"fields", {{"Bets", ladder}}}}}},
               {"children",
                {{{"name", "TotalBet"}, {"children", {LabelObject("Value")}}},
                 at(ButtonObject("IncBet", "IncreaseBet"), 100, 0),
                 at(ButtonObject("DecBet", "DecreaseBet"), -100, 0),
                 LabelObject("Bet Value"),
                 LabelObject("Lines Value"),
                 at(ButtonObject("IncLines", "IncreaseLines"), 100, 100),
                 at(ButtonObject("DecLines", "DecreaseLines"), -100, 100),
                 at(ButtonObject("MaxBet", "MaxBet"), 0, 200)}}};
  Json win = {
      {"name", "Win"},
      {"position", {0, -300, 0}},
      {"components", {{{"type", "HVPlayerWin"}}, {{"type", "Collider"}}}},
      {"children", {LabelObject("Value", {{{"type", "HVCounter"}}}), {{"name", "BigWinFX"}, {"active", false}}}}};
  Json balance = {
      {"name", "Balance"},
      {"position", {0, 300, 0}},
      {"components", {{{"type", "HVPlayerBalance"}, {"fields", {{"useCommas", true}, {"showFullValue", true}}}}}},
      {"children", {LabelObject("Value")}}};
  // The test game gambles beat the dealer (Thornvale has the card gamble).
  Json gamble = at(ButtonObject("GambleButton"), 200, -300);
  gamble["components"].push_back({{"type", "HVPlayGamble"}, {"fields", {{"gambleType", "HV_BeatTheDealer"}}}});
  Json freeGames = {{"name", "FreeGames"},
                    {"active", false},
                    {"components", {{{"type", "FreeGamesLabel"}}}},
                    {"children", {LabelObject("Label")}}};
  Json level = {
      {"name", "Level"},
      {"position", {0, 200, 0}},
      {"components", {{{"type", "HVPlayerProgress"}}}},
      {"children", {{{"name", "Progress Bar"}, {"components", {{{"type", "Slider"}}}}}, LabelObject("Progress Text")}}};
  Json ui = {
      {"name", "UI"},
      {"tag", "RuntimeUI"},
      {"components", {{{"type", "Camera"}}, {{"type", "UICamera"}}, {{"type", "UIRoot"}}}},
      {"children",
       {spin, bets, win, balance, level, gamble, freeGames, {{"name", "Dialogs"}, {"tag", "RuntimeUIDialogs"}}}}};
  Json reelset = {{"name", "Reelset"},
                  {"components",
                   {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
                    {{"type", "OverlayManager"}},
                    {{"type", "PaylineManager"}, {"fields", paylines}},
                    {{"type", "PayoutManager"}, {"fields", {{"_count", 5}}}},
                    {{"type", "Reelset"}, {"fields", {{"reels", reels}}}},
                    {{"type", "TestSlotEventHandler"}}}}};
  Json gameplay = {{"name", "Gameplay"},
                   {"components",
                    {{{"type", "TestSlotGameplay"},
                      {"fields",
                       {{"reelsets", {{{"ref", "Reelset"}, {"component", "Reelset"}}}},
                        {"freeGamesLabel", {{"ref", "UI/FreeGames"}, {"component", "FreeGamesLabel"}}}}}}}}};
  // The tutorial content skips the first-visit help screen (Thornvale shows it).
  Json screensChildren = HelpObjects(game, "Screens");
  screensChildren.insert(screensChildren.begin(), Json{{"name", "Tutorial"}});
  Json screens = {{"name", "Screens"},
                  {"components",
                   {{{"type", "TestSlotScreens"},
                     {"fields",
                      {{"tutorialScreenContent", {{"ref", "Screens/Tutorial"}}},
                       {"gambleScreen", {{"template", "GameDialogs/GenericGambleBTD"}}},
                       {"helpScreenContent", {{"ref", "Screens/HelpContent"}}},
                       {"helpPopups", {{{"ref", "Screens/InfoBox"}, {"component", "HVInfoBox"}}}}}}}}},
                  {"children", screensChildren}};
  Json network = {{"name", "Network"},
                  {"components", {{{"type", "TestSlotNetwork"}, {"fields", {{"hasAwards", true}}}}}}};
  return {{"objects", {network, gameplay, screens, reelset, ui}}};
}

}  // namespace fixturegame
