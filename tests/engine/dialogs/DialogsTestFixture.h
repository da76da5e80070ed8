/*
 * Gives dialog tests a common base that resets the engine on both sides of each test and lets them
 * move time by hand through Frame and Seconds. EnterGame and Message supply the two kinds of data
 * that some dialogs need, a current game and a player message. A derived SetUp has to call the one
 * here first, since its reset would wipe objects made earlier.
 */
#pragma once
// A fresh engine, registry and message statics per test, with the shipped
// dialog templates and the UI roots the dialogs are placed under.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVJackpotWonSmall.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVGameEvents.h"
#include "platform/core/Core.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::Dialogs::testing {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
  }
  void TearDown() override { Reset(); }

  static void Reset() { platform::Engine::Reset(); }
  static void Frame() { platform::Engine::Tick(1.0 / 60); }
  static void Seconds(double s) { platform::Engine::RunFor(s); }

  /// Server time now, microseconds.
  static std::int64_t Now() { return HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()); }

  /// Makes `scene` the active scene and the scene of game row `key`.
  static void EnterGame(const std::string& key, const std::string& scene) {
    // Created only when absent, so several calls in one test add rows instead of dropping the
    // earlier ones.
    if (!Network::GameInfo::Data) Network::GameInfo::Data.emplace();
    (*Network::GameInfo::Data)[key].GameName = scene;
    platform::SceneManager::RegisterScene(scene, platform::Json::parse(R"({"objects": []})"));
    platform::SceneManager::LoadScene(scene);
    Frame();
    // The scene is registered without objects, so the tagged containers are made again once it is
    // loaded.
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
  }

  static Network::MessageData Message(std::int64_t created, const char* subject, bool system = false,
                                      std::string text = {}) {
    Network::MessageData m;
    m.Created_Time = created;
    // One hour after creation, in microseconds.
    m.Expiry_Time = created + 3'600'000'000;
    m.Subject = subject;
    m.Message = std::move(text);
    m.isSystemMessage = system;
    return m;
  }
};

}  // namespace HVEngine::Dialogs::testing
