/*
 * Plays the run through the game's live autoplay menu. Start picks and taps a row, Step then
 * watches the shared autoplay flag frame by frame for the moment it goes off, and Stop holds that
 * moment against the row's run. Start has to come first: while row_ is -1 the other two return at
 * once. Taps go through the platform's input, and a tap that nothing takes becomes a failure.
 */
#include "app/AutoplayMenuDriver.h"

#include <cstdio>

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/AutoplayMenu.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace slotclient {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::AutoplayMenus;
using HVEngine::Gameplay::IAutoplayMenu;

namespace {
/// Opens the menu when it is closed and taps row `row`; false when either tap found nothing to take it.
bool TakeRow(IAutoplayMenu& menu, int row) {
  // The button matters only while the menu is closed. The row is looked up after the opening tap,
  // once the menu has had its chance to open.
  platform::GameObject* button = menu.MenuButton();
  if (!menu.MenuOpen() && !(button && platform::Input::Tap(*button))) return false;
  platform::GameObject* target = menu.Row(row);
  return target && platform::Input::Tap(*target);
}
}  // namespace

void AutoplayMenuDriver::Print(const std::string& line) {
  std::printf("autoplay menu: %s\n", line.c_str());
  std::fflush(stdout);
}

bool AutoplayMenuDriver::Start() {
  IAutoplayMenu* menu = AutoplayMenus::Current();
  if (!menu) return false;
  const std::vector<int> runs = menu->Runs();
  row_ = -1;
  // The first exact match wins, and the second loop runs only when there was none. For 25 spins,
  // runs of 10, 25, -1 give row 1; for 30 spins they give row 2.
  for (std::size_t i = 0; i < runs.size() && row_ < 0; ++i)
    if (runs[i] == spins_) row_ = static_cast<int>(i);
  for (std::size_t i = 0; i < runs.size() && row_ < 0; ++i)
    if (runs[i] < 0) row_ = static_cast<int>(i);
  if (row_ < 0) return false;
  run_ = runs[static_cast<std::size_t>(row_)];
  if (!TakeRow(*menu, row_)) {
    failures_.push_back("the autoplay menu took no tap on row " + std::to_string(row_));
    return false;
  }
  Print("row " + std::to_string(row_) + ": " + (run_ < 0 ? std::string("until stopped") : std::to_string(run_) + " spins"));
  // Read straight after the tap, so the row must switch autoplay on within that call.
  wasOn_ = HVSharedData::autoPlay;
  if (!wasOn_) failures_.push_back("the autoplay menu's row " + std::to_string(row_) + " did not switch autoplay on");
  return wasOn_;
}

void AutoplayMenuDriver::Step(int spins) {
  if (row_ < 0) return;
  const bool on = HVSharedData::autoPlay;
  if (wasOn_ && !on && offAt_ < 0) {
    // Off at the press of the run's last spin, which is under way now.
    bool spinning = false;
    if (HVSharedData::GetAllReelsets)
      for (HVEngine::Reelsets::Reelset* r : HVSharedData::GetAllReelsets()) spinning = spinning || (r && r->Spinning());
    // With 24 spins counted and a reelset still turning, the run went off at spin 25; with all
    // reels still, at 24.
    offAt_ = spins + (spinning ? 1 : 0);
  }
  wasOn_ = on;
}

void AutoplayMenuDriver::Stop() {
  if (row_ < 0) return;
  if (run_ < 0) {
    IAutoplayMenu* menu = AutoplayMenus::Current();
    // The flag is read last, after the tap on row 0 has had its effect.
    if (!menu || !TakeRow(*menu, 0) || HVSharedData::autoPlay)
      failures_.push_back("the autoplay menu's row 0 did not switch autoplay off");
    Print("until stopped, row 0 after " + std::to_string(spins_) + " spins");
    return;
  }
  // Still -1 means Step never saw autoplay go from on to off.
  if (offAt_ < 0) {
    failures_.push_back("the autoplay menu's run of " + std::to_string(run_) + " spins did not stop by itself");
    Print(std::to_string(run_) + " spins, still on after " + std::to_string(spins_));
    if (IAutoplayMenu* menu = AutoplayMenus::Current()) TakeRow(*menu, 0);
    return;
  }
  Print(std::to_string(run_) + " spins, off by itself after " + std::to_string(offAt_));
  if (offAt_ != run_)
    failures_.push_back("the autoplay menu's run of " + std::to_string(run_) + " spins went off after " +
                        std::to_string(offAt_));
}

}  // namespace slotclient
