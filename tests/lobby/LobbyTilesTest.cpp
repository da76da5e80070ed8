// The lobby's game tiles against the local game server's game list: one
// tile per game of the table, named and sorted by the server's priority,
// shown as available or not, locked by level or by a scene that cannot load,
// the chooser of a game with a jackpot variant, taps, and a game downloaded
// through its tile.
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVMusicSource.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/ui/HVJackpotCredits.h"
#include "lobby/HVDownloadProgress.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

using HVGS::Lobby::HVDownloadProgress;

// Builds one row of the server's list. The first flag fills both available and unlocked, so
// Entry(false, true, 3, "Silver Lounge") gives a game closed by level, while Entry(true, false, 5)
// gives one that is not offered.
Json Entry(bool available, bool enabled, float priority, const char* levelName = "Level 1") {
  return {{"available", available}, {"unlocked", available},       {"enabled", enabled},
          {"min_level", 1},         {"min_level_name", levelName}, {"priority", priority}};
}

// The lobby is not entered in the set-up, unlike in the action tests: several tests must first
// register scenes, files or a game list, and then enter it themselves.
class LobbyTiles : public LobbyFixture {
 protected:
  static HVDownloadProgress* Overlay(HVStartGame* tile) {
    return tile->GetGameObject().GetComponentInChildren<HVDownloadProgress>(true);
  }
  // Also false when the child does not exist, so a mistyped path reads as not shown.
  static bool Shown(HVStartGame* tile, const char* child) {
    GameObject* c = tile->GetGameObject().FindChild(child);
    return c && c->ActiveInHierarchy();
  }
  // An enabled collider means that the tile takes taps, whether or not it then acts on them.
  static bool Collider(HVStartGame* tile) {
    return tile->GetGameObject().GetComponent<platform::Collider>()->Enabled();
  }
  /// A trivial scene of the app, so that a tile's game counts as loadable.
  static void InTheApp(const std::string& scene) {
    // An empty scene is enough, because what counts is that the name can be loaded.
    platform::SceneManager::AddToBuild(scene, Json{{"objects", Json::array()}});
  }
};

// Compares the tiles with the game table's rows before any server list of the test's own is
// involved.
TEST_F(LobbyTiles, TheGridHoldsATilePerGameAndOneChooserPerJackpotPair) {
  EnterLobby();
  std::set<std::string> keys;
  for (HVStartGame* t : Tiles()) keys.insert(t->GameShortName);
  EXPECT_EQ(keys, (std::set<std::string>{"testslot", "multislot", "thornvale", "nightmarrow", "hoofbeat_ss"}))
      << "the lobby's row has no tile, the variant sits in the chooser";
  HVStartGame* thornvale = Tile("thornvale");
  ASSERT_NE(thornvale, nullptr);
  EXPECT_EQ(thornvale->baseName, "Thornvale") << "named after the game's scene";
  // The chooser is there but inactive from the start and holds both keys of the pair; a game
  // without a variant has none.
  auto* chooser = thornvale->gamePopup.Get();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->nonSAPGame, "thornvale");
  EXPECT_EQ(chooser->SAPGame, "thornvale_vip");
  EXPECT_FALSE(chooser->GetGameObject().ActiveSelf());
  EXPECT_EQ(Tile("testslot")->gamePopup.Get(), nullptr);
}

// Gives each tile a different state through one list, then sends a shorter list to see what
// becomes of a game that is missing from it.
TEST_F(LobbyTiles, TheServersListNamesSortsShowsAndLocksTheTiles) {
  // Hoofbeat is left out on purpose, so its tile has neither a scene nor a bundle to load.
  InTheApp("TestSlot");
  InTheApp("Thornvale");
  InTheApp("MultiSlot");
  ServeGameList({{"testslot", Entry(true, true, 1)},
                 {"thornvale", Entry(true, true, 7.6f)},
                 {"nightmarrow", Entry(false, true, 3, "Silver Lounge")},
                 {"multislot", Entry(true, false, 5)},
                 {"hoofbeat_ss", Entry(true, true, 1000)}});
  EnterLobby();
  ASSERT_TRUE(TilesApplied());
  RunFor(1);  // the overlays' polls
  // The order is that of the names as text, which agrees with the numbers because each has three
  // digits: a four-digit 1000 would come before 999.
  EXPECT_EQ(GridOrder(), (std::vector<std::string>{"001_TestSlot", "003_Nightmarrow", "005_MultiSlot", "008_Thornvale",
                                                   "999_Hoofbeat"}))
      << "7.6 rounds to 008; 1000 is kept to three digits, so it sorts last and not first";

  HVStartGame* open = Tile("testslot");
  EXPECT_TRUE(Collider(open));
  EXPECT_TRUE(Shown(open, "Available"));
  EXPECT_FALSE(Shown(open, "Unavailable"));
  EXPECT_FALSE(open->locked);

  // This game has no scene either, but the level is what its overlay shows.
  HVStartGame* level = Tile("nightmarrow");
  EXPECT_TRUE(level->locked);
  EXPECT_TRUE(Shown(level, "Overlay/Level"));
  // The card's picture follows the level name: Silver Lounge gives the silver card.
  EXPECT_EQ(level->GetGameObject().FindChild("Overlay/Level/Card")->GetComponent<platform::Sprite>()->spriteName,
            "reserved-card-silver");
  EXPECT_EQ(level->GetGameObject().FindChild("Overlay/Level/Label")->GetComponent<platform::Label>()->Text(),
            "Silver Lounge");

  HVStartGame* off = Tile("multislot");
  EXPECT_FALSE(Collider(off)) << "a game not offered takes no taps";
  EXPECT_FALSE(Shown(off, "Available"));
  EXPECT_TRUE(Shown(off, "Unavailable"));

  // Offered by the server yet locked, since there is nothing to load. The overlay shows neither
  // the level card nor the download bar, which sets it apart from the two other kinds of closed
  // tile.
  HVStartGame* sceneless = Tile("hoofbeat_ss");
  EXPECT_TRUE(sceneless->locked);
  EXPECT_EQ(Overlay(sceneless)->state, HVDownloadProgress::kNeither);
  EXPECT_FALSE(Shown(sceneless, "Overlay/Level"));
  EXPECT_FALSE(Shown(sceneless, "Overlay/ProgressBar"));

  // A game the next list leaves out goes unavailable and last.
  ServeGameList({{"testslot", Entry(true, true, 1)}, {"multislot", Entry(true, false, 5)}});
  // The change arrives with a later answer from the server, hence the long limit. A game without
  // an entry takes 999, the highest priority.
  ASSERT_TRUE(RunUntil([] { return Tile("thornvale")->GetGameObject().Name() == "999_Thornvale"; }, 15));
  EXPECT_FALSE(Collider(Tile("thornvale")));
  EXPECT_TRUE(Shown(Tile("thornvale"), "Unavailable"));
  EXPECT_EQ(GridOrder().back(), "999_Thornvale");
}

// Calls SetPriority directly and watches its three effects separately: the object's name, the
// grid's new layout and the stored preference.
TEST_F(LobbyTiles, APriorityIsWrittenOnceClampedToThreeDigitsAndStoredOnlyWhenItChanges) {
  EnterLobby();
  HVStartGame* tile = Tile("multislot");
  ASSERT_NE(tile, nullptr);
  int layouts = 0;
  Grid()->GetComponent<platform::Grid>()->onReposition = [&layouts] { ++layouts; };
  const std::string key = tile->PriorityKey();
  EXPECT_EQ(key, "multislot_priority");
  // The stored value and the applied mark are both cleared, so the next call counts as the first
  // one for this tile.
  HVPlayerPrefs::DeleteKey(key);
  tile->priorityApplied = false;

  tile->SetPriority(0);  // reads as the stored 0 already
  EXPECT_EQ(tile->GetGameObject().Name(), "000_MultiSlot");
  EXPECT_EQ(layouts, 1);
  // With no key stored the priority already reads as 0, so the first call names the tile and lays
  // out the grid but has nothing to write.
  EXPECT_FALSE(HVPlayerPrefs::HasKey(key));
  tile->SetPriority(0);
  EXPECT_EQ(layouts, 1) << "the same priority again changes nothing";

  // Opened before the table is run, so the count at the end covers all five values.
  platform::LogCapture log;
  // The name holds the rounded whole number, the store the clamped value with its fraction: 12.4
  // gives 012 but is stored as 12.4. A value that is not a number is treated as the last place,
  // 999.
  const struct {
    float priority;
    const char* name;
    float stored;
  } cases[] = {{5, "005_MultiSlot", 5},
               {-5, "000_MultiSlot", 0},
               {1000, "999_MultiSlot", 999},
               {std::numeric_limits<float>::quiet_NaN(), "999_MultiSlot", 999},
               {12.4f, "012_MultiSlot", 12.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.priority);
    tile->SetPriority(c.priority);
    EXPECT_EQ(tile->GetGameObject().Name(), c.name);
    EXPECT_FLOAT_EQ(tile->Priority(), c.stored);
  }
  // Values that are merely out of range are clamped silently; the one that is not a number is
  // logged.
  EXPECT_EQ(log.Count("not a number"), 1);
}

// Goes through the tiles that must not launch, by level, by unknown key and by chooser, before the
// one that does, because loadingScene stays false up to that last tap.
TEST_F(LobbyTiles, TapsAreIgnoredOnLockedTilesAndAChooserOpensInsteadOfALaunch) {
  InTheApp("TestSlot");
  InTheApp("TestSlotLoader");
  InTheApp("Thornvale");
  ServeGameList({{"testslot", Entry(true, true, 1)},
                 {"thornvale", Entry(true, true, 2)},
                 {"nightmarrow", Entry(false, true, 3, "Gold Club")}});
  EnterLobby();
  ASSERT_TRUE(TilesApplied());
  RunFor(1);
  auto* audio = GameObject::Create("Audio")->AddComponent<HVMusicSource>();
  ASSERT_NE(audio, nullptr);

  // The tap is delivered, as the true result shows, so it is the tile itself that refuses it and
  // not a disabled collider.
  EXPECT_TRUE(platform::Input::Tap(Tile("nightmarrow")->GetGameObject()));
  EXPECT_FALSE(HVSharedMethods::loadingScene) << "a tile locked by level ignores the tap";

  // A key the game table does not know: locked, and a tap (sent directly) launches nothing.
  GameObject* stray = GameObject::Instantiate(*GameObject::Find("UI")->FindChild("Templates/GameTile"), Grid());
  stray->SetActive(true);
  // The key is set before any frame runs, so the tile starts up with the unknown game.
  stray->GetComponent<HVStartGame>()->GameShortName = "nosuchgame";
  RunFor(1);
  EXPECT_TRUE(stray->GetComponent<HVStartGame>()->locked);
  // The lock is lifted by hand to get past it, so the click reaches the launch itself, which must
  // still refuse a key missing from the table.
  stray->GetComponent<HVStartGame>()->locked = false;
  stray->GetComponent<HVStartGame>()->OnClick();
  EXPECT_FALSE(HVSharedMethods::loadingScene);

  // Emptied so that the last sound played below belongs to this tap.
  platform::AudioLog::Clear();
  HVSharedData::TargetGameShortName.reset();
  HVStartGame* thornvale = Tile("thornvale");
  ASSERT_TRUE(platform::Input::Tap(thornvale->GetGameObject()));
  EXPECT_FALSE(HVSharedMethods::loadingScene);
  // Opening the chooser picks no game yet; the target is left for the choice made inside it.
  EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
  auto plays = platform::AudioLog::OfKind(platform::AudioEventKind::Play);
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().clip, "TileSelect");
  auto* chooser = thornvale->gamePopup.Get();
  ASSERT_TRUE(chooser->GetGameObject().ActiveSelf());
  EXPECT_TRUE(HVComponent::ModalExists()) << "no pop-up passes over the chooser";
  GameObject& root = chooser->GetGameObject();
  EXPECT_EQ(root.FindChild("Buttons/SAP/bet_start")->GetComponent<platform::Label>()->Text(), "PLAY PLATINUM");
  EXPECT_EQ(root.FindChild("Buttons/SAP/typeOfMachine")->GetComponent<platform::Label>()->Text(), "JACKPOT GAME");
  EXPECT_EQ(root.FindChild("InfoText/scale/info_text_2")->GetComponent<platform::Label>()->Text(),
            "Win on up to 4 reelsets!");
  // The jackpot meter follows the variant's key, not the key of the tile that was tapped.
  EXPECT_EQ(root.FindChild("JackpotMeter/MajorJackpot")->GetComponent<UI::HVJackpotCredits>()->gameShortName,
            "thornvale_vip");
  RunFor(1);
  // The chooser's tiles take their keys before their first frame (and are named by priority after it).
  const auto chooserTile = [&root](const char* name) -> HVStartGame* {
    // Searches by baseName, because the objects' own names change once a priority is applied.
    for (HVStartGame* t : root.FindChild("Buttons")->GetComponentsInChildren<HVStartGame>())
      if (t->baseName == name) return t;
    return nullptr;
  };
  // Checked for null first, as the lookups below use the result directly.
  ASSERT_NE(chooserTile("NON-SAP"), nullptr);
  ASSERT_NE(chooserTile("SAP"), nullptr);
  EXPECT_EQ(chooserTile("NON-SAP")->shortName, "thornvale");
  EXPECT_EQ(chooserTile("SAP")->shortName, "thornvale_vip");
  EXPECT_TRUE(chooserTile("SAP")->locked) << "the variant has no scene";

  // Closing just deactivates the chooser, so the reference to its root stays good and the same
  // object is shown again below.
  ASSERT_TRUE(platform::Input::Tap(*root.FindChild("Close")));
  EXPECT_FALSE(root.ActiveSelf());
  EXPECT_FALSE(HVComponent::ModalExists());
  thornvale->OnClick();
  EXPECT_TRUE(root.ActiveSelf()) << "it opens again, filled once";

  // The open game launches: the target is set and the scene load starts.
  root.SetActive(false);
  // The loader scene for this game is in the app, so the load can start; the test checks its
  // start, not its end.
  ASSERT_TRUE(platform::Input::Tap(Tile("testslot")->GetGameObject()));
  EXPECT_EQ(HVSharedData::TargetGameShortName, "testslot");
  EXPECT_TRUE(HVSharedMethods::loadingScene);
}

// Taps the download button three times: with no bundle listed for the player, with a listed bundle
// whose file is missing, and with the file in place.
TEST_F(LobbyTiles, AGameBundleNotCachedOffersItsDownloadWhoseButtonComesBackWhenItFails) {
  EnterLobby();
  HVStartGame* tile = Tile("multislot");
  ASSERT_NE(tile, nullptr);
  HVDownloadProgress* overlay = Overlay(tile);
  // Known to the loader, not on disk yet: its downloads fail until the file is there.
  files.Add("MultiSlot", HVEngine::testing::BundleWith("Unused", "HVNewsletter"),
            HVEngine::testing::BundleFiles::State::Missing);
  // The overlay finds the bundle by polling, so the state changes some frames after the file entry
  // is added.
  ASSERT_TRUE(RunUntil([overlay] { return overlay->state == HVDownloadProgress::kProgressBar; }, 5));
  EXPECT_FALSE(tile->locked) << "a tap still launches the game, which downloads it";
  GameObject* button = tile->GetGameObject().FindChild("Overlay/ProgressBar/Button");
  GameObject* text = tile->GetGameObject().FindChild("Overlay/ProgressBar/Text");
  ASSERT_TRUE(RunUntil([button] { return button->ActiveSelf(); }, 2));
  EXPECT_FALSE(text->ActiveSelf());
  // The bar stands full while the download is merely on offer, with the button shown in place of
  // the text.
  EXPECT_FLOAT_EQ(tile->GetGameObject().FindChild("Overlay/ProgressBar")->GetComponent<platform::Slider>()->Value(), 1);
  // The bundle goes by the scene's name, MultiSlot, and not by the tile's key, multislot.
  EXPECT_EQ(button->GetComponent<HVGS::Lobby::HVDownloadBundleButton>()->gameName, "MultiSlot");

  Network::HVNetworkPlayer::gameBundles.clear();
  ASSERT_TRUE(platform::Input::Tap(*button));
  EXPECT_TRUE(button->ActiveSelf()) << "no bundle listed for the player: nothing happens";
  // Listing the bundle is the one change since the last tap, so it is what lets the download
  // start.
  Network::HVNetworkPlayer::gameBundles["MultiSlot"] = files.Entry("MultiSlot");
  ASSERT_TRUE(platform::Input::Tap(*button));
  // Hidden at the tap, before any frame runs, which also keeps a second download from being
  // started.
  EXPECT_FALSE(button->ActiveSelf());
  ASSERT_TRUE(RunUntil([button] { return button->ActiveSelf(); }, 20)) << "the failed download offers the button again";
  // The entry listed above is kept; with the file now on disk the same tap succeeds.
  files.Write("MultiSlot");
  ASSERT_TRUE(platform::Input::Tap(*button));
  ASSERT_TRUE(RunUntil([overlay] { return overlay->state == HVDownloadProgress::kHidden; }, 30));
  EXPECT_TRUE(HVBundleLoader::IsCached("MultiSlot"));
}

// Takes one game the whole way: a tap in the lobby, the loader scene, the bundle's download and
// the game scene inside it.
TEST_F(LobbyTiles, AGameIsDownloadedAndOpenedThroughItsTile) {
  // Builds a scene from a network object and, when asked, a loader object. The loader scenes need
  // both; the game's own scene takes just the network part.
  const auto scene = [](const std::string& network, bool loader) {
    Json objects = Json::array({{{"name", "Network"}, {"components", Json::array({{{"type", network}}})}}});
    if (loader) objects.push_back({{"name", "Loader"}, {"components", Json::array({{{"type", "HVLevelLoader"}}})}});
    return Json{{"objects", objects}};
  };
  platform::SceneManager::AddToBuild("LobbyLoader", scene("LobbyNetwork", true));
  // Only the loader scenes are added to the app. TestSlot itself is not, so it can come from
  // nowhere but the bundle.
  platform::SceneManager::AddToBuild("TestSlotLoader", scene("FeatureGameNetwork", true));
  const Json game = gametest::GameFile("testslot");
  Json objects = scene("FeatureGameNetwork", false)["objects"];
  // Added as further objects beside the network, so the bundled scene has the gameplay and the
  // reels of the server's test game.
  objects.push_back({{"name", "Gameplay"}, {"components", {{{"type", "TestGameplay"}}}}});
  objects.push_back(ReelsetObject(game, "Reelset", -1));
  Json bundle = {{"format", "hv-bundle"}, {"version", 1}};
  // The scene's name in the bundle is the one the test later waits for as the active scene.
  bundle["scenes"]["TestSlot"] = {{"objects", objects}};
  // On disk from the start, so the download can succeed at once, in contrast to the missing file
  // of the test before.
  files.Add("TestSlot", bundle, HVEngine::testing::BundleFiles::State::OnDisk);

  EnterLobby();
  ASSERT_TRUE(TilesApplied());
  HVStartGame* tile = Tile("testslot");
  // The bar shows that the bundle is known but not cached. The tap below goes to the tile, not to
  // the download button, so the launch has to fetch the bundle.
  ASSERT_TRUE(RunUntil([tile] { return Overlay(tile)->state == HVDownloadProgress::kProgressBar; }, 5));
  ASSERT_TRUE(platform::Input::Tap(tile->GetGameObject()));
  // Both conditions are needed, because the game's scene can be active while the loader still
  // exists.
  ASSERT_TRUE(RunUntil(
      [] { return HVSharedMethods::ActiveSceneName() == "TestSlot" && !HVComponent::InstanceExists<HVLevelLoader>(); },
      60));
  // One session request, so passing through the loader scene does not open the game twice.
  EXPECT_EQ(Count("games/testslot/game_session.php"), 1);
  EXPECT_TRUE(HVBundleLoader::IsCached("TestSlot")) << "the loader fetched the game's bundle";
  EXPECT_EQ(HVSharedData::CurrentClientState, "testslot");
}

}  // namespace
}  // namespace lobbytest
