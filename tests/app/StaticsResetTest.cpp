// Every module the runner links: a static of each, dirtied, comes back to its
// initial value with the one Engine::Reset a fixture calls; start-up wiring stays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/HVCheats.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVStrings.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/dialogs/HVUnirate.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/HVNetworkIAP.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"
#include "engine/network/HVNetworkSession.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/reelsets/Reelset.h"
#include "engine/ui/HVJackpotCredits.h"
#include "lobby/HVStartGame.h"
#include "platform/core/Core.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace {
using namespace HVEngine;

// Each row names a static, a way to change it and a check for its starting value. The loop puts
// every row through one cycle: the check must hold, fail after the change, and hold again after a
// single Engine::Reset. A new static is covered by adding a row; the loop stays as it is.
TEST(StaticsReset, EngineResetPutsAStaticOfEveryModuleBack) {
  const struct Case {
    const char* module;
    // Must change what `initial` reads, or the loop stops at its second assertion. It runs between
    // two resets, so it undoes nothing itself.
    std::function<void()> dirty;
    // True when the static holds its starting value, which need not be empty or zero: slotsID
    // starts as "207", systemMessagesViewed as -1 and networkAvailable as true.
    std::function<bool()> initial;
  } cases[] = {
      {"platform/core", [] { platform::Input::SetKeyHeld(32, true); }, [] { return !platform::Input::GetKey(32); }},
      {"platform/scene",
       [] { platform::SceneManager::RegisterScene("Loose", platform::Json::parse(R"({"objects": []})")); },
       [] { return !platform::SceneManager::CanLoad("Loose"); }},
      {"platform/scene resources", [] { platform::Resources::RegisterText("loose/text", "x"); },
       [] { return !platform::Resources::LoadText("loose/text"); }},
      {"platform/media",
       [] {
         // The source is neither kept nor removed here. The check looks only at the log, which
         // must hold an entry after Play and none after the reset.
         auto* source = platform::GameObject::Create("Music")->AddComponent<platform::AudioSource>();
         source->SetClip(platform::MakeAudioClip("Intro", 1));
         source->Play();
       },
       [] { return platform::AudioLog::Entries().empty(); }},
      {"engine/core shared data", [] { HVSharedData::playerBalance.SetValue(5); },
       [] { return HVSharedData::playerBalance.Value() == 0.0; }},
      {"engine/core", [] { HVCheats::cheating = true; }, [] { return !HVCheats::cheating; }},
      {"engine/core scene flow", [] { HVSharedMethods::loadingScene = true; },
       [] { return !HVSharedMethods::loadingScene; }},
      {"engine/core level loader", [] { HVLevelLoader::lastBundleLoaded = "Lobby"; },
       [] { return !HVLevelLoader::lastBundleLoaded; }},
      {"engine/core strings", [] { HVStrings::loadStringData("t", R"({"k": {"en": "v"}})", false); },
       [] { return HVStrings::stringTables.empty(); }},
      {"engine/network", [] { Network::HVNetworkCore::slotsID = "99"; },
       [] { return Network::HVNetworkCore::slotsID == "207"; }},
      {"engine/network session", [] { Network::HVNetworkCore::sessionSalt = "salt"; },
       [] { return !Network::HVNetworkCore::sessionSalt; }},
      {"engine/network games", [] { Network::GameInfo::Data.emplace(); }, [] { return !Network::GameInfo::Data; }},
      {"engine/network events", [] { Network::HVGameEvents::eventQueue.emplace_back(); },
       [] { return Network::HVGameEvents::eventQueue.empty(); }},
      {"engine/network store", [] { Network::HVNetworkIAP::readyToPurchase = true; },
       [] { return !Network::HVNetworkIAP::readyToPurchase; }},
      {"engine/network player", [] { Network::HVNetworkPlayer::retrievedCommonAssets = true; },
       [] { return !Network::HVNetworkPlayer::retrievedCommonAssets; }},
      {"engine/network offers shown", [] { Network::HVNetworkPlayer::viewedSpecialOffers["k"] = true; },
       [] { return Network::HVNetworkPlayer::viewedSpecialOffers.empty(); }},
      {"engine/network paylines", [] { Network::HVNetworkSession::server_paylines.emplace(); },
       [] { return !Network::HVNetworkSession::server_paylines; }},
      {"engine/reelsets", [] { Reelsets::Reelset::returnToLobby = [] {}; },
       [] {
         // target gives a pointer to the stored function pointer, or null when the std::function
         // is empty or holds another type, as it does after this row's lambda, so the null test
         // must come before the comparison. The starting value is a set callback, LoadLobby: a
         // reset that merely cleared the slot would fail here.
         auto* back = Reelsets::Reelset::returnToLobby.target<void (*)()>();
         return back && *back == &HVSharedMethods::LoadLobby;
       }},
      {"engine/gameplay", [] { PlayerBetLines::server_total_bet = 50; },
       [] { return PlayerBetLines::server_total_bet == 0; }},
      {"engine/ui", [] { UI::HVJackpotCredits::jackpots["grand"] = {}; },
       [] { return UI::HVJackpotCredits::jackpots.empty(); }},
      {"engine/dialogs", [] { Dialogs::HVPlayerMessage::systemMessagesViewed = 5; },
       [] { return Dialogs::HVPlayerMessage::systemMessagesViewed == -1; }},
      {"engine/dialogs inbox", [] { Dialogs::HVInbox::messages["m"] = {}; },
       [] { return Dialogs::HVInbox::messages.empty(); }},
      {"engine/dialogs race", [] { Dialogs::HVWeeklyRaceWon::rank = 3; },
       [] { return Dialogs::HVWeeklyRaceWon::rank == 0; }},
      {"engine/dialogs lists", [] { Dialogs::HVFriendsList::personList.emplace_back(); },
       [] { return Dialogs::HVFriendsList::personList.empty(); }},
      {"engine/dialogs rating", [] { Dialogs::HVUnirate::networkAvailable = false; },
       [] { return Dialogs::HVUnirate::networkAvailable; }},
      {"lobby", [] { HVGS::Lobby::HVStartGame::levelUnlocks.emplace(); },
       [] { return !HVGS::Lobby::HVStartGame::levelUnlocks; }},
  };
  // Tests that ran earlier in the same process may have left statics changed, so the first row
  // needs a reset before its starting check. Later rows get theirs from the end of the row before.
  platform::Engine::Reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // A failed assertion ends the whole test, so the rows after it do not run.
    ASSERT_TRUE(c.initial()) << "not initial before the case";
    c.dirty();
    // Without this, a row whose change misses the static would pass, since the last check would
    // hold with or without a reset.
    ASSERT_FALSE(c.initial()) << "the case changed nothing";
    platform::Engine::Reset();
    // EXPECT lets the remaining rows run, so one run can report several statics that stay dirty.
    EXPECT_TRUE(c.initial());
  }
}

// The other half of the contract: a reset must not clear callbacks wired at start-up. Nothing in
// this test fills them, so an empty one means that the wiring never ran or that the reset wiped
// it.
TEST(StaticsReset, SlotsFilledAtStartUpSurviveTheReset) {
  platform::Engine::Reset();
  EXPECT_NE(HVSharedMethods::busyCursor.notifyBusy, nullptr);
  EXPECT_TRUE(Dialogs::HVLoadingIndicator::slotsVersion);
  EXPECT_TRUE(Network::playerServices.ShowLoadingIndicator);
  EXPECT_NE(HVSharedMethods::sceneFlow.waitForRequests, nullptr);
  EXPECT_NE(HVSharedMethods::sceneFlow.reelsetSpinning, nullptr);
  EXPECT_TRUE(HVLevelLoader::port.unfinishedFeature);
  EXPECT_TRUE(Network::playerNetwork.CreateSpecialOffer);
}

}  // namespace
