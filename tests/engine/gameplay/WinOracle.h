#pragma once
// Reading the test game's data file the way its server does, independently
// of the client: strips, stops that show a symbol, and the win of a landed
// window (each line from reel 0 on, wilds joining the first other symbol, a
// scatter before it leaving the wilds alone; scatters anywhere pay the total
// bet).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/Json.h"

namespace gametest {

using platform::Json;

inline std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(part);
  return out;
}

inline std::string Join(const std::vector<int>& v) {
  std::string out;
  for (int x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out;
}

/// Cells of a strip of the game file.
inline std::vector<std::string> Strip(const Json& game, const std::string& id) { return Split(game["strips"][id]); }

/// A stop whose window shows `symbol` in `row` and no scatter elsewhere.
inline int SymbolStop(const std::vector<std::string>& strip, const std::string& symbol, int row, int rows = 3) {
  const int n = static_cast<int>(strip.size());
  for (int stop = 0; stop < n; ++stop) {
    int scatters = 0;
    for (int w = 0; w < rows; ++w) scatters += strip[static_cast<std::size_t>((stop + w) % n)] == "S";
    if (strip[static_cast<std::size_t>((stop + row) % n)] == symbol && scatters == (symbol == "S" ? 1 : 0)) return stop;
  }
  ADD_FAILURE() << "no stop shows " << symbol;
  return 0;
}

/// Stops of a reelset: `symbols[r]` in the middle row of reel r.
inline std::vector<int> Stops(const Json& game, const std::vector<std::string>& reels, const std::string& symbols) {
  std::vector<int> out;
  for (std::size_t r = 0; r < reels.size(); ++r)
    out.push_back(SymbolStop(Strip(game, reels[r]), std::string(1, symbols[r]), 1));
  return out;
}

inline std::vector<std::string> Reels(const Json& reelset) { return reelset["reels"].get<std::vector<std::string>>(); }

/// An independent reading of a landed window: each line from reel 0 on (the
/// leading wilds join the first other symbol, a scatter before it leaves the
/// wilds alone), pays times the line bet; scatters anywhere pay the total bet.
inline double ExpectedWin(const Json& game, const std::vector<std::string>& reels, const std::vector<int>& stops,
                          double lineBet, const std::string& paytable) {
  const int rows = game["rows"];
  std::vector<std::vector<std::string>> window;
  for (std::size_t r = 0; r < reels.size(); ++r) {
    const auto strip = Strip(game, reels[r]);
    std::vector<std::string> col;
    for (int w = 0; w < rows; ++w)
      col.push_back(strip[static_cast<std::size_t>((stops[r] + w) % static_cast<int>(strip.size()))]);
    window.push_back(col);
  }
  const Json& pays = game["paytables"][paytable];
  auto pay = [&](const std::string& s, std::size_t n) -> double {
    if (!pays.contains(s) || n == 0) return 0;
    const auto& list = pays[s];
    return n <= list.size() ? list[n - 1].get<double>() : 0.0;
  };
  double win = 0;
  for (const auto& line : game["paylines"]) {
    std::vector<std::string> cells;
    for (std::size_t r = 0; r < line.size(); ++r) cells.push_back(window[r][line[r].get<std::size_t>()]);
    std::size_t lead = 0;
    while (lead < cells.size() && cells[lead] == "W") ++lead;
    if (lead == cells.size() || cells[lead] == "S") {
      win += pay("W", lead) * lineBet;
      continue;
    }
    const std::string symbol = cells[lead];
    std::size_t count = lead;
    while (count < cells.size() && (cells[count] == symbol || cells[count] == "W")) ++count;
    win += pay(symbol, count) * lineBet;
  }
  std::size_t scatters = 0;
  for (const auto& col : window) scatters += static_cast<std::size_t>(std::count(col.begin(), col.end(), "S"));
  win += pay("S", std::min<std::size_t>(scatters, 5)) * lineBet * static_cast<double>(game["paylines"].size());
  return win;
}

}  // namespace gametest
