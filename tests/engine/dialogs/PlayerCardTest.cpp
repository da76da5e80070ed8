// The player card: shortened names, level badges, bar targets from the
// shared points or a player record, the bar's forward motion, and avatars
// from the cache or the picture service.
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/dialogs/HVPlayerCard.h"
#include "engine/network/HVNetworkCore.h"
#include "platform/net/TextureDownload.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {

/// Downloads that end at once with a square picture of the asked size, counted.
class CountingDownloader : public platform::TextureDownloader {
 public:
  std::shared_ptr<platform::TextureDownload> Get(std::string_view url, platform::TextureCallback onDone) override {
    urls.emplace_back(url);
    auto d = std::make_shared<platform::TextureDownload>(std::string(url));
    d->onDone = std::move(onDone);
    d->Finish(platform::TextureDownloadState::Done, 200, std::make_unique<platform::Texture>(std::string(url), 74, 37));
    return d;
  }
  std::vector<std::string> urls;
};

class PlayerCardTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    platform::TextureDownloader::SetInstance(&downloader);
    HVAvatarDownload::pictureBaseUrl = "https://pictures.test";
  }
  void TearDown() override {
    platform::TextureDownloader::SetInstance(nullptr);
    DialogsTest::TearDown();
  }

  /// A card with its bar, badge, name label and picture; fields set before it wakes.
  HVPlayerCard* MakeCard(bool managed, bool big = false, bool details = true) {
    platform::GameObject* go = platform::GameObject::CreateTemplate("Card");
    bar = platform::GameObject::Create("Player Progress", go)->AddComponent<platform::Slider>();
    bar->SetValue(0);
    number = platform::GameObject::Create("LevelNumber", go)->AddComponent<platform::Label>();
    image = platform::GameObject::Create("LevelImage", go)->AddComponent<platform::Sprite>();
    name = platform::GameObject::Create("Player Name", go)->AddComponent<platform::Label>();
    picture = platform::GameObject::Create("Picture", go)->AddComponent<platform::TextureWidget>();
    picture->GetGameObject().GetTransform().SetLocalScale({2, 2, 1});
    auto* card = go->AddComponent<HVPlayerCard>();
    card->managed = managed;
    card->big = big;
    card->showDetails = details;
    platform::GameObject* live = platform::GameObject::Instantiate(*go, nullptr);
    platform::Engine::Destroy(go);
    bar = live->FindChild("Player Progress")->GetComponent<platform::Slider>();
    number = live->FindChild("LevelNumber")->GetComponent<platform::Label>();
    image = live->FindChild("LevelImage")->GetComponent<platform::Sprite>();
    name = live->FindChild("Player Name")->GetComponent<platform::Label>();
    picture = live->FindChild("Picture")->GetComponent<platform::TextureWidget>();
    Frame();
    return live->GetComponent<HVPlayerCard>();
  }

  CountingDownloader downloader;
  platform::Slider* bar = nullptr;
  platform::Label* number = nullptr;
  platform::Sprite* image = nullptr;
  platform::Label* name = nullptr;
  platform::TextureWidget* picture = nullptr;
};

TEST(PlayerCardRules, NamesShortenToFirstNameAndInitial) {
  const struct {
    const char* full;
    const char* shown;
  } cases[] = {{"Ann Lee Smith", "Ann S"}, {"Ann Smith", "Ann S"}, {"Ann", "Ann"}, {"Ann ", "Ann "}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(HVPlayerCard::ShortName(c.full), c.shown) << c.full;
}

TEST(PlayerCardRules, TheBarMovesForwardByATenthAndWraps) {
  const struct {
    float current, target, next;
  } cases[] = {
      {0.0f, 0.5f, 0.05f},    // a tenth of the distance
      {0.0f, 1.0f, 0.1f},     // never more than 0.1
      {0.5f, 0.505f, 0.501f}, // never less than 0.001
      {0.5f, 0.5005f, 0.5005f},  // a rest of 0.001 or less closes at once
      {0.9f, 0.1f, 0.92f},    // backwards means through the end: 0.2 to go
      {0.99f, 0.1f, 0.001f},  // past 1 comes round to the start (0.99 + 0.011 - 1)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
    EXPECT_NEAR(HVPlayerCard::Step(c.current, c.target), c.next, 1e-5f);
  }
}

TEST_F(PlayerCardTest, LevelTextsPickTheBadgePictureAndNumber) {
  const struct {
    bool big;
    const char* level;
    const char* sprite;
    const char* number;
  } cases[] = {{true, "Gold 12", "gold-wide_level", "12"}, {false, "Gold 12", "gold_level", "12"},
               {false, "Level 2", "level_level", "2"}};
  for (const auto& c : cases) {
    HVPlayerCard* card = MakeCard(false, c.big);
    card->UpdateLevelName(c.level);
    EXPECT_EQ(image->spriteName, c.sprite);
    EXPECT_EQ(number->Text(), c.number);
    card->UpdateLevelName("");  // ignored
    EXPECT_EQ(number->Text(), c.number);
  }
}

TEST_F(PlayerCardTest, TheManagedCardFollowsTheSharedPoints) {
  Network::HVNetworkCore::playerAuthed = true;
  HVSharedData::nextLevelID = 3;
  HVPlayerCard* card = MakeCard(true);
  EXPECT_EQ(HVComponent::GetInstance<HVPlayerCard>(false), card);
  HVSharedData::pointsNeeded.SetValue(120);
  HVSharedData::currentPoints.SetValue(30);
  EXPECT_FLOAT_EQ(card->targetValue, 0.25f);
  Seconds(2);
  EXPECT_NEAR(bar->Value(), 0.25f, 1e-6f);
  // A level-up: the bar runs on through 1.0 round to 0.1 rather than back.
  HVSharedData::currentPoints.SetValue(108);
  Seconds(2);
  HVSharedData::currentPoints.SetValue(12);
  EXPECT_FLOAT_EQ(card->targetValue, 0.1f);
  float last = bar->Value();
  bool wrapped = false;
  for (int i = 0; i < 100; ++i) {
    Frame();
    if (bar->Value() < last) wrapped = true;
    last = bar->Value();
  }
  EXPECT_TRUE(wrapped);
  EXPECT_NEAR(bar->Value(), 0.1f, 1e-6f);
  // No span, or points beyond it: the target stays in the bar's range.
  HVSharedData::pointsNeeded.SetValue(0);
  EXPECT_FLOAT_EQ(card->targetValue, 0.1f);
  HVSharedData::pointsNeeded.SetValue(10);
  EXPECT_FLOAT_EQ(card->targetValue, 1.0f);
  // At the top level the bar is full at once.
  HVSharedData::nextLevelID = -1;
  card->UpdateProgressValue();
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
  Network::HVNetworkCore::playerAuthed = false;
}

TEST_F(PlayerCardTest, ARecordSetsNameBarAndAvatarOnceCached) {
  HVSharedData::nextLevelID = 2;
  HVPlayerCard* card = MakeCard(false);
  EXPECT_FALSE(HVComponent::InstanceExists<HVPlayerCard>());  // an unmanaged card is not registered
  Network::PlayerInfoData record;
  record.Name_Public = "Ann Lee Smith";
  record.Level_Label = "Silver 4";
  record.Next_Label = "Silver 5";
  record.Starting_Points = 1000;
  record.Points_To_Advance = 2000;
  record.User_Points = 1500;
  record.Coins = 250;
  record.FB_ID = "fb7";
  card->SetPlayerData(&record);
  EXPECT_EQ(name->Text(), "Ann S");
  EXPECT_EQ(card->DisplayName(), "Ann Lee Smith");
  EXPECT_EQ(image->spriteName, "silver_level");
  EXPECT_FLOAT_EQ(card->targetValue, 0.5f);
  EXPECT_DOUBLE_EQ(card->balance, 250);
  Frame();
  ASSERT_EQ(downloader.urls.size(), 1u);
  EXPECT_EQ(downloader.urls[0], "https://pictures.test/fb7/picture?type=square&width=74&height=74");
  ASSERT_NE(card->PlayerImage(), nullptr);
  // 74 by 37 keeps its aspect in the full-size square of scale 2.
  EXPECT_FLOAT_EQ(picture->GetGameObject().GetTransform().LocalScale().x, 2.0f);
  EXPECT_FLOAT_EQ(picture->GetGameObject().GetTransform().LocalScale().y, 1.0f);
  ASSERT_NE(picture->GetMaterial(), nullptr);
  EXPECT_EQ(picture->GetMaterial()->Name(), "default_thumb_material");

  HVPlayerCard* second = MakeCard(false);
  second->SetPlayerData(&record);
  Frame();
  EXPECT_EQ(downloader.urls.size(), 1u);  // the cached texture, no request
  EXPECT_EQ(second->PlayerImage(), HVAvatarCache::GetAvatar("fb7"));

  // The server's top level: the next level starts where this one did.
  record.Points_To_Advance = record.Starting_Points;
  second->SetPlayerData(&record);
  EXPECT_FLOAT_EQ(second->targetValue, 1.0f);
  record.Next_Label.clear();
  record.Points_To_Advance = 2000;
  second->SetPlayerData(&record);
  EXPECT_FLOAT_EQ(second->targetValue, 1.0f);
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel
