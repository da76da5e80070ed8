#pragma once
// Runner-side tooling for fixture data: adds the row of a fixture game to the
// game table, so a data folder that ships a test game (not one of the app's
// games) can launch it with --game. Sits beside the game table builder in
// the fixture's first scene.
#include <string>

#include "platform/core/Core.h"

namespace slotclient {

class FixtureGame : public platform::Component {
  HV_COMPONENT(FixtureGame, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<FixtureGame>& t) {
    t.Field("key", &FixtureGame::key).Field("sceneName", &FixtureGame::sceneName);
  }
  std::string key;
  std::string sceneName;

 protected:
  void Awake() override;
};

}  // namespace slotclient
