/*
 * Plays the open pick screens and checks them, once a frame. Step first takes the reports of
 * closed screens and forgets in opened_ those that are gone; then each live screen has its report
 * printed, its time checked and at most one thing tapped. Failures gather in failures_, where
 * PlayChecks finds the one it stops the game with.
 */
#include "app/PickDriver.h"

#include <cstdio>

#include "engine/gameplay/PickScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace slotclient {

using HVEngine::Gameplay::IPickScreen;
using HVEngine::Gameplay::PickReport;
using HVEngine::Gameplay::PickScreens;

void PickDriver::Print(const std::string& line) {
  std::printf("pick: %s\n", line.c_str());
  std::fflush(stdout);
}

void PickDriver::Fail(std::string why) {
  std::printf("pick: failed: %s\n", why.c_str());
  std::fflush(stdout);
  failures_.push_back(std::move(why));
}

void PickDriver::Step() {
  const auto report = [this](const std::string& name, const PickReport& r) {
    for (const std::string& line : r.lines) Print(line);
    for (const std::string& f : r.failures) Fail(name + ": " + f);
  };
  for (const auto& [name, r] : PickScreens::TakeClosedReports()) report(name, r);
  const double now = platform::Time::GameTime();
  // Screens gone since the last frame.
  for (auto it = opened_.begin(); it != opened_.end();) {
    bool live = false;
    for (const IPickScreen* s : PickScreens::Live()) live = live || s == it->first;
    // Dropping the entry lets a later screen at the same address count as new, with its own start
    // time.
    it = live ? std::next(it) : opened_.erase(it);
  }
  for (IPickScreen* screen : PickScreens::Live()) {
    const auto [at, fresh] = opened_.try_emplace(screen, now);
    if (fresh) ++picks_;
    report(screen->PickName(), screen->TakeReport());
    if (now - at->second > kOpenLimit) {
      Fail(screen->PickName() + " stayed open " + std::to_string(static_cast<int>(kOpenLimit)) + " s" +
           (pick_ == 0 ? " (--pick 0 never taps)" : ""));
      at->second = now;  // once per limit
      continue;
    }
    if (pick_ <= 0 || !screen->PickOpen()) continue;
    if (platform::GameObject* start = screen->StartButton()) {
      platform::Input::Tap(*start);
      continue;
    }
    const std::vector<platform::GameObject*> closed = screen->ClosedItems();
    // This also keeps the modulo below from dividing by zero. With pick_ 5 and three closed items,
    // (5 - 1) % 3 = 1 taps the second.
    if (closed.empty()) continue;
    // The N-th closed item, counting round again past the last.
    const auto n = static_cast<std::size_t>(pick_ - 1) % closed.size();
    platform::Input::Tap(*closed[n]);
    // Taken again at once, so lines the tap has already caused are printed in this frame.
    report(screen->PickName(), screen->TakeReport());
  }
}

}  // namespace slotclient
