// Offers announced as bundles, with the real offer components: bundles are
// files written by the test, loaded through the bundle loader; the network
// level that places them runs without a server.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/iap/HVHotDeal.h"
#include "engine/iap/HVInGameOffer.h"
#include "engine/iap/HVSidebarBundle.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/dialogs/HVWeeklyRaceGame.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/network/LobbyNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/Camera.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/BundleCache.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::IAP::testing {
using Dialogs::testing::DialogsTest;
namespace {

using Network::HVNetworkPlayer;
namespace fs = std::filesystem;

// Each test starts with an empty folder of its own, a newly entered lobby scene and a network
// player that runs the tasks. A test writes its bundles with Bundle, hands their entries to a load
// or instantiate task through Run, and then counts the live components with Live. Since Run only
// lets game time pass, the counts are what shows whether a task did its work.
class OffersTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // The process id keeps test programs that run side by side out of each other's folders. Tests
    // within one process share the name, which works because TearDown removes the folder each
    // time.
    dir = fs::temp_directory_path() / ("hv-offers-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The cache sits inside the test's own folder, so the removal in TearDown takes the cached
    // bundles along with the written ones.
    ASSERT_TRUE(platform::BundleCache::SetFolder((dir / "cache").string()));
    EnterLobby();
  }
  void TearDown() override {
    DialogsTest::TearDown();
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    fs::remove_all(dir, ec);
  }

  /// The lobby scene with the offer containers and a network level to run the tasks.
  void EnterLobby() {
    // The counter lives as long as the process, so each network object gets a name of its own,
    // also when one test enters the lobby several times.
    static int visit = 0;
    const std::string scene = HVSharedData::LobbyScene;
    platform::SceneManager::RegisterScene(scene, platform::Json::parse(R"({"objects": []})"));
    platform::SceneManager::LoadScene(scene);
    Frame();
    // The tag is what counts here, as the tests check the parents of placed deals and tiles by
    // tag. The scene is registered without objects, so these containers have to be made again on
    // each visit.
    for (const char* tag : {"RuntimeUI", "RuntimeUIDialogs", "HOTDEAL_CONTAINER", "BUNDLE_CONTAINER", "LEFT_BAR"})
      platform::GameObject::Create(tag)->SetTag(tag);
    // This replaces the player of the previous visit. After another EnterLobby, tasks must be
    // started on the new one, so no test may keep an older copy of the pointer.
    net = platform::GameObject::Create("Network " + std::to_string(++visit))->AddComponent<HVNetworkPlayer>();
    net->online = false;  // placing offers needs no server
  }

  /// A bundle file holding these templates; its catalogue entry.
  BundleData Bundle(const std::string& file, const platform::Json& templates, std::int64_t expire = 0) {
    const fs::path path = dir / file;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader can open it. Writing the same name again replaces the contents.
    std::ofstream(path) << platform::Json{{"format", "hv-bundle"}, {"version", 1}, {"templates", templates}}.dump();
    BundleData data(path.string(), 1, 0, expire);
    return data;
  }
  // Builds a template with one component, named after its type. The components stay an array even
  // with a single entry, so a test can push a second one onto it, as the sidebar test does.
  static platform::Json Template(const char* type, platform::Json fields = platform::Json::object()) {
    return {{"name", type}, {"components", {{{"type", type}, {"fields", std::move(fields)}}}}};
  }
  // Starts the task and gives it three game seconds, without checking that it has ended. A task
  // that needs longer is still running when this returns, and expiry times given to it have
  // already moved three seconds closer.
  void Run(platform::Task task) {
    net->StartTask(std::move(task));
    Settle(3);
  }
  /// Game seconds of frames; a frame with a transfer in flight takes no game
  /// time, so downloads finish within the same game moment.
  static void Settle(double seconds) {
    // The end is a point in game time, while the deadline of 20 real seconds stops a transfer that
    // hangs from blocking the test run. On reaching the deadline the loop just ends, and it is
    // left to the caller's checks to fail.
    const double end = platform::Time::GameTime() + seconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame too many.
    while (platform::Time::GameTime() < end - 1e-9 && std::chrono::steady_clock::now() < deadline) {
      if (platform::HttpClient::Instance().InFlight() > 0) {
        // A tick of zero length lets the engine handle finished transfers while the game clock
        // stands still. The short sleep keeps the loop from spinning while the transfer goes on.
        platform::Engine::Tick(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      } else {
        Frame();
      }
    }
  }
  template <class T>
  static std::size_t Live() {
    // The instance list can be null, which counts as zero here. Tests that index the list directly
    // check the count first for this reason.
    const auto all = HVComponent::GetInstances<T>();
    return all ? all->size() : 0;
  }

  fs::path dir;
  HVNetworkPlayer* net = nullptr;
};

// Turns typed entries into a Json object, so that the offers reach the task from written form and
// not straight from the test's structs. If a key occurs twice, the later entry wins.
platform::Json Meta(std::initializer_list<std::pair<std::string, BundleData>> entries) {
  platform::Json out = platform::Json::object();
  for (const auto& [key, data] : entries) {
    platform::Json j;
    platform::WriteJson(j, data);
    out[key] = j;
  }
  return out;
}

// Copies the members of a Json object into the map type that LoadGameOffers takes, with the keys
// unchanged.
Network::BundleMap AsMap(const platform::Json& j) {
  Network::BundleMap map;
  for (const auto& [k, v] : j.items()) map[k] = v;
  return map;
}

TEST_F(OffersTest, InGameOffersFollowTheLatestMetaList) {
  // Times are in microseconds, so 3,600,000,000 is one hour ahead, far beyond the few game seconds
  // this test uses.
  const std::int64_t later = Now() + 3'600'000'000;
  const BundleData a = Bundle("a.bundle", {{"SpecialOffer", Template("HVInGameOffer")}}, later);
  // The copy has the same url and differs only in the key it is listed under, so a count of one
  // shows that the url decides what is a duplicate. The first key is the one the offer keeps.
  BundleData a2 = a;
  Run(net->LoadGameOffers(AsMap(Meta({{"offer.a", a}, {"offer.a.again", a2}}))));
  ASSERT_EQ(Live<HVInGameOffer>(), 1u) << "a second entry with the same url is skipped";
  // The pointer is read again after the next load. That works only because the second list names
  // the same url and the offer stays alive instead of being replaced.
  HVInGameOffer* offer = (*HVComponent::GetInstances<HVInGameOffer>())[0];
  EXPECT_EQ(offer->url, a.url);
  EXPECT_EQ(offer->bundleID, "offer.a");
  EXPECT_EQ(offer->expire_time, later);
  EXPECT_FALSE(HVBundleLoader::IsDownloading("offer.a")) << "the task gave its reference back";

  BundleData zero = a;
  zero.expire_time = 0;
  Run(net->LoadGameOffers(AsMap(Meta({{"offer.a", zero}}))));
  EXPECT_EQ(Live<HVInGameOffer>(), 1u) << "not created again";
  EXPECT_EQ(offer->expire_time, 0) << "its expiry is overwritten, also with 0";

  // An absent list and an empty one mean different things, so both are tried while an offer is
  // live. The absent one has to come first, because the empty one leaves nothing to look at.
  Run(net->LoadGameOffers(std::nullopt));
  EXPECT_EQ(Live<HVInGameOffer>(), 1u) << "no list: the offers stay";
  Run(net->LoadGameOffers(Network::BundleMap{}));
  Frame();
  EXPECT_EQ(Live<HVInGameOffer>(), 0u) << "an empty list closes them";
}

TEST_F(OffersTest, InGameOfferScreenWidthGate) {
  const struct {
    int minWidth, width, height;
    // The last row hides the offer although 1920 is more than 1366, so raw pixels are not what is
    // compared. The rows fit a width scaled to a height of 768: 1920 * 768 / 1080 is about 1365.3,
    // just under 1366 but above 1200, while 1024x768 stays at 1024 and misses 1200.
    bool shown;
  } cases[] = {{1200, 1024, 768, false}, {1200, 1920, 1080, true}, {0, 1024, 768, true}, {1366, 1920, 1080, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minWidth << " on " << c.width << "x" << c.height);
    platform::Screen::SetSize(c.width, c.height);
    // A new key and file for each row keep an offer from an earlier row from passing as already
    // present.
    const std::string key = "gate." + std::to_string(++n);
    const BundleData data =
        Bundle(key + ".bundle", {{"SpecialOffer", Template("HVInGameOffer", {{"minScreenWidth", c.minWidth}})}});
    Run(net->LoadGameOffers(AsMap(Meta({{key, data}}))));
    EXPECT_EQ(Live<HVInGameOffer>(), c.shown ? 1u : 0u);
    EXPECT_FALSE(HVBundleLoader::IsDownloading(key));
    // Emptying the shared list of valid offers and passing a frame clears the ground, so the next
    // row counts only its own offer.
    HVSharedData::validGameOffers.clear();
    Frame();
  }
}

// Each row breaks the bundle at another step: in the first the template name is not found, in the
// second it is found but carries a different component. In both, the load has already succeeded,
// so the reference to the bundle must be given back on the failing path as well.
TEST_F(OffersTest, BrokenOfferBundlesShowNothingAndGiveTheirReferenceBack) {
  const struct {
    const char* name;
    platform::Json templates;
  } cases[] = {
      {"no SpecialOffer template", {{"Other", Template("HVInGameOffer")}}},
      {"template without its component", {{"SpecialOffer", Template("HVHotDeal")}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = "broken." + std::to_string(++n);
    // The capture has to exist before the tasks run, as the errors are logged while they do.
    platform::LogCapture log;
    Run(net->LoadGameOffers(AsMap(Meta({{key, Bundle(key + ".bundle", c.templates)}}))));
    // The same bundle goes through the second path, which gets no url but only the key. The load
    // before it is what brought the entry in, so the two lines cannot be swapped.
    Run(net->InstantiateSpecialOffer(0, key, true, nullptr));
    // Hot deals are counted too, because the second row's template holds one, and an instance made
    // from it must not be left behind.
    EXPECT_EQ(Live<HVInGameOffer>() + Live<HVSpecialOffer>() + Live<HVHotDeal>(), 0u);
    EXPECT_FALSE(HVBundleLoader::IsDownloading(key));
    EXPECT_TRUE(log.Contains(key)) << "the content error names the bundle";
  }
}

TEST_F(OffersTest, SpecialOffersShowOncePerSceneAndAgainWithTheirOdds) {
  const struct {
    const char* name;
    float odds;
    std::uint64_t seed;
  } cases[] = {{"never again", 0, 1}, {"always again", 100, 1}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " seed " << c.seed);
    const std::string key = "client.purchase_specials." + std::to_string(++n);
    platform::OrderedMap<BundleData> offers;
    offers[key] = Bundle(key + ".bundle", {{"SpecialOffer", Template("HVSpecialOffer", {{"extraShowOdds", c.odds}})}});
    Run(net->LoadSpecialOffers(offers));
    EXPECT_EQ(Live<HVSpecialOffer>(), 1u) << "shown the first time in the run";
    Run(net->LoadSpecialOffers(offers));
    EXPECT_EQ(Live<HVSpecialOffer>(), 1u) << "not again in the same scene";

    // A new scene clears what was shown in the old one, while the record of offers seen in this
    // run remains. From here on only the odds decide.
    EnterLobby();
    platform::Random::Seed(c.seed);
    Run(net->LoadSpecialOffers(offers));
    EXPECT_EQ(Live<HVSpecialOffer>(), c.odds >= 100 ? 1u : 0u) << "a later scene: shown with the odds";
    int activated = 0;
    const std::int64_t later = Now() + 3'600'000'000;
    // The third argument forces the show and the last is called when the offer becomes active,
    // which can be later than its creation.
    Run(net->InstantiateSpecialOffer(later, key, true, [&] { ++activated; }));
    ASSERT_GE(Live<HVSpecialOffer>(), 1u) << "a forced show ignores both sets";
    // With odds of 100 the offer from the ordinary load is still live, so the newest instance at
    // the back is the forced one.
    HVSpecialOffer* forced = HVComponent::GetInstances<HVSpecialOffer>()->back();
    EXPECT_EQ(forced->expire_time, later);
    EXPECT_EQ(forced->bundleID, key);
    // Two ordinary offers never show together: the forced one waits for the one shown.
    const bool expected = c.odds >= 100;
    EXPECT_EQ(activated, expected ? 0 : 1);
    if (expected) {
      // Closing the offer in front frees the place, and the two seconds give the waiting one time
      // to become active. With odds of 0 nothing stood in its way, so it was already active.
      HVComponent::GetInstances<HVSpecialOffer>()->front()->Release();
      Settle(2);
      EXPECT_EQ(activated, 1);
    }
    EXPECT_FALSE(HVBundleLoader::IsDownloading(key));
    // Leaves the last offer behind with its scene, so that the next row's first count starts from
    // zero.
    EnterLobby();
  }
}

TEST_F(OffersTest, ALaterSceneShowsAnOfferAgainAsOftenAsItsOddsSay) {
  // Counted over many later scenes, not worked out from the code's own draw:
  // the share shown again is the odds, within four standard deviations.
  platform::Random::Seed(3);
  for (const float odds : {50.0f, 20.0f}) {
    SCOPED_TRACE(odds);
    const std::string name = "odds" + std::to_string(static_cast<int>(odds));
    const std::string key = "client.purchase_specials." + name;
    platform::OrderedMap<BundleData> offers;
    offers[key] = Bundle(name + ".bundle", {{"SpecialOffer", Template("HVSpecialOffer", {{"extraShowOdds", odds}})}});
    // The first showing in a run does not depend on the odds, so it is done before the loop and
    // not counted.
    Run(net->LoadSpecialOffers(offers));  // seen in this run from here on
    const int scenes = 200;
    int shown = 0;
    for (int i = 0; i < scenes; ++i) {
      // An offer shows once per scene, so each draw needs a scene of its own.
      EnterLobby();
      Run(net->LoadSpecialOffers(offers));
      shown += Live<HVSpecialOffer>() > 0;
    }
    // For odds of 50 the mean is 100 and sigma about 7.07, which accepts 72 to 128 showings. For
    // odds of 20 the mean is 40 and sigma about 5.66, which accepts 18 to 62. The fixed seed makes
    // the count the same on each run.
    const double p = odds / 100.0, mean = scenes * p, sigma = std::sqrt(scenes * p * (1 - p));
    EXPECT_NEAR(shown, mean, 4 * sigma);
    EnterLobby();
  }
}

TEST_F(OffersTest, OffersWaitForTheLobbyAndTheCommonAssets) {
  const std::string key = "client.purchase_specials.wait";
  platform::OrderedMap<BundleData> offers;
  offers[key] =
      Bundle("wait.bundle", {{"SpecialOffer", Template("HVSpecialOffer")}, {"HotDeal", Template("HVHotDeal")}});
  // The flag is static and outlives the test, so it must be lowered again below for the tests that
  // follow.
  HVLevelLoader::pendingAssets = true;
  net->StartTask(net->LoadSpecialOffers(offers));
  Settle(3);
  EXPECT_EQ(Live<HVSpecialOffer>() + Live<HVHotDeal>(), 0u);
  HVLevelLoader::pendingAssets = false;
  // No second load is asked for. What appears now comes from the task started above, which shows
  // that it waited and did not give up.
  Settle(3);
  EXPECT_EQ(Live<HVSpecialOffer>(), 1u);
  ASSERT_EQ(Live<HVHotDeal>(), 1u);
  HVHotDeal* deal = (*HVComponent::GetInstances<HVHotDeal>())[0];
  EXPECT_EQ(deal->bundle_key, key);
  EXPECT_EQ(deal->GetGameObject().Parent()->Tag(), "HOTDEAL_CONTAINER");
}

TEST_F(OffersTest, HotDealPresentKeepsItsExpiryUnlessANewPositiveOne) {
  const std::string key = "client.purchase_specials.deal";
  Bundle("deal.bundle", {{"HotDeal", Template("HVHotDeal")}});
  platform::OrderedMap<BundleData> catalogue;
  // InstantiateHotDeal is given only a key, so the entry with the path has to be in the loader's
  // catalogue before the call.
  catalogue[key] = BundleData((dir / "deal.bundle").string(), 1, 0, 0);
  HVBundleLoader::Update(catalogue, false);
  const std::int64_t later = Now() + 3'600'000'000;
  const struct {
    std::int64_t given, kept;
  } cases[] = {{later, later}, {0, later}, {-5, later}, {later + 1, later + 1}};
  Run(net->InstantiateHotDeal(0, key));
  ASSERT_EQ(Live<HVHotDeal>(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Run(net->InstantiateHotDeal(c.given, key));
    EXPECT_EQ(Live<HVHotDeal>(), 1u);
    EXPECT_EQ((*HVComponent::GetInstances<HVHotDeal>())[0]->expire_time, c.kept);
    EXPECT_FALSE(HVBundleLoader::IsDownloading(key)) << "a present deal is not downloaded again";
  }
}

TEST_F(OffersTest, ATappedHotDealOpensItsOfferOnceAndTakesTapsAgainAfterItShows) {
  const std::string key = "client.purchase_specials.tap";
  platform::OrderedMap<BundleData> offers;
  offers[key] =
      Bundle("tap.bundle", {{"SpecialOffer", Template("HVSpecialOffer")}, {"HotDeal", Template("HVHotDeal")}});
  // One load places both parts of the bundle: the deal in its container and the offer's first
  // showing.
  Run(net->LoadSpecialOffers(offers));
  ASSERT_EQ(Live<HVHotDeal>(), 1u);
  ASSERT_EQ(Live<HVSpecialOffer>(), 1u);
  (*HVComponent::GetInstances<HVSpecialOffer>())[0]->Release();  // the first showing, closed
  Frame();
  HVHotDeal* deal = (*HVComponent::GetInstances<HVHotDeal>())[0];
  // The template holds only the deal component, so the collider that OnClick switches off is added
  // by hand.
  deal->GetGameObject().AddComponent<platform::Collider>();
  // No frame runs between the two taps, so the flag must already fall inside the first OnClick for
  // the second to be ignored.
  deal->OnClick();
  deal->OnClick();  // a second quick tap asks for nothing
  EXPECT_FALSE(deal->canShowOffer);
  EXPECT_FALSE(deal->GetGameObject().GetComponent<platform::Collider>()->Enabled());
  Settle(1);
  EXPECT_EQ(Live<HVSpecialOffer>(), 1u) << "one dialog, shown again although seen";
  EXPECT_EQ(deal->activations, 1);
  EXPECT_FALSE(deal->canShowOffer) << "not before postActivationDelay";
  // Together with the second above, 3.5 game seconds have passed since the tap, enough for the
  // delay that follows the activation.
  Settle(2.5);
  EXPECT_TRUE(deal->canShowOffer);
  EXPECT_TRUE(deal->GetGameObject().GetComponent<platform::Collider>()->Enabled());
}

TEST_F(OffersTest, ATappedHotDealWhoseBundleNeverLoadsIsTappableAgainAtTheBound) {
  // The settings object is shared by the whole process, so the old value is kept and put back at
  // the end.
  const double saved = Network::HVNetworkSettings::Current().offerValidationSeconds;
  // With a bound of 4 seconds, the check after 3 falls inside it and the one after 5 beyond it.
  Network::HVNetworkSettings::Current().offerValidationSeconds = 4;
  const std::string key = "client.purchase_specials.missing";
  platform::OrderedMap<BundleData> catalogue;
  catalogue[key] = BundleData((dir / "no-such.bundle").string(), 1, 0, 0);  // fails, and is tried again
  HVBundleLoader::Update(catalogue, false);
  platform::GameObject* go =
      platform::GameObject::Create("Deal", platform::GameObject::FindWithTag("HOTDEAL_CONTAINER"));
  auto* deal = go->AddComponent<HVHotDeal>();
  deal->bundle_key = key;
  Frame();
  deal->OnClick();
  Settle(3);
  EXPECT_FALSE(deal->canShowOffer) << "still waiting within the bound";
  Settle(2);
  EXPECT_TRUE(deal->canShowOffer);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVBusyCursor>()) << "its busy cursor dropped";
  Network::HVNetworkSettings::Current().offerValidationSeconds = saved;
}

TEST_F(OffersTest, SidebarTilesAreKnownByTheirTemplatesBundleID) {
  const struct {
    const char* tag;
    const char* container;
  } cases[] = {{"", "BUNDLE_CONTAINER"}, {"LEFT_BAR", "LEFT_BAR"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container);
    ++n;
    platform::OrderedMap<BundleData> bundles;
    const std::string id = "tile-" + std::to_string(n);
    // Both keys hold a template with the same bundleID, so the tile's identity comes from the
    // template and not from the key.
    for (const char* suffix : {".a", ".b"}) {
      const std::string key = "client.sidebar_special." + std::to_string(n) + suffix;
      platform::Json templ = Template("HVSidebarBundle", {{"bundleID", id}, {"containerTag", c.tag}});
      // The tile's object also carries an offer component, which is listed without fields. Its
      // bundleID is therefore filled in on loading and ends up as the key, while the tile keeps
      // the template's id.
      templ["components"].push_back({{"type", "HVSpecialOffer"}});
      bundles[key] = Bundle(key + ".bundle", {{"00.SidebarBundle", templ}}, Now() + 900'000'000);
    }
    Run(net->LoadSidebarBundles(bundles));
    // No new lobby is entered between the rows, so the tile of the first row is still there and
    // the count grows with n. The newest tile is the last in the list.
    ASSERT_EQ(Live<HVSidebarBundle>(), static_cast<std::size_t>(n)) << "two keys, one bundleID: one tile";
    const auto tiles = *HVComponent::GetInstances<HVSidebarBundle>();
    HVSidebarBundle* tile = tiles.back();
    EXPECT_EQ(tile->bundleID, id);
    // Each entry gets its own reading of the clock, so the two expiries can differ. The tile takes
    // that of the first key in the ordered map.
    EXPECT_EQ(tile->expire_time, bundles.begin()->second.expire_time);
    EXPECT_EQ(tile->GetGameObject().Parent()->Tag(), c.container);
    EXPECT_EQ(tile->GetGameObject().GetComponent<HVSpecialOffer>()->bundleID, bundles.begin()->first);
  }
}

TEST_F(OffersTest, OffersCloseThemselvesAtExpiry) {
  const std::string key = "client.purchase_specials.soon";
  Bundle("soon.bundle", {{"SpecialOffer", Template("HVSpecialOffer")}});
  platform::OrderedMap<BundleData> catalogue;
  catalogue[key] = BundleData((dir / "soon.bundle").string(), 1, 0, 0);
  HVBundleLoader::Update(catalogue, false);
  // The offer expires 5 seconds from now, and Run already uses 3 of them. One more second makes 4,
  // still alive, and another three make 7, past the expiry.
  Run(net->InstantiateSpecialOffer(Now() + 5'000'000, key, true, nullptr));
  ASSERT_EQ(Live<HVSpecialOffer>(), 1u);
  Seconds(1);
  EXPECT_EQ(Live<HVSpecialOffer>(), 1u);
  Seconds(3);
  EXPECT_EQ(Live<HVSpecialOffer>(), 0u);
}

}  // namespace
}  // namespace HVEngine::IAP::testing
