// Tidewhistle's own pieces of the shared HUD, as the shipped scene places
// them: a big win shows the game's overlay in place of the shared big-win
// kind (the other kinds stay shared), the awards list shows the game's board
// with its rows, and a row draws an award from an atlas or from the game's
// award list without stars or the list item's own captions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVAwardsDialog.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVGenericAwardItem.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "games/tidewhistle/TWAwardsItem.h"
#include "games/tidewhistle/TWScenery.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneData.h"
#include "platform/ui/Atlas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "tests/games/tidewhistle/TidewhistleFixture.h"

namespace tidewhistletest {
namespace {

using HVEngine::Gameplay::HVBigWin;
using HVEngine::Gameplay::HVWinEffect;
using HVGS::Tidewhistle::TWAwardsItem;
using HVGS::Tidewhistle::TWBigWinEffect;
using platform::GameObject;

// The name ties the data together: it is the cell under "Scroll/Grid/" on the board, the item
// looked up in the award list and the name the copied item must carry.
constexpr const char* kAward = "tidewhistle_first_feature";

// A null row, a missing child and a child without a label all give "(none)", so a broken scene
// fails as a readable text mismatch rather than a crash.
std::string TextOf(const GameObject* row, const char* child) {
  const GameObject* o = row ? row->FindChild(child) : nullptr;
  const auto* label = o ? o->GetComponent<platform::Label>() : nullptr;
  return label ? label->Text() : "(none)";
}

// False means either missing or switched off, so a test that expects a hidden child has to assert
// separately that it exists. ActiveSelf looks at the child's own switch and not at its parents.
bool Shown(const GameObject* row, const char* child) {
  const GameObject* o = row ? row->FindChild(child) : nullptr;
  return o && o->ActiveSelf();
}

// ---- in the shipped scene -------------------------------------------------------------------

class TidewhistleOverlays : public TidewhistleFixture {
 protected:
  /// Big wins on the base machine until the big-win kind comes up; every other
  /// kind drawn on the way is counted by type name and closed.
  HVWinEffect* BigWinKind(std::map<std::string, int>& others) {
    // The kind is drawn anew for each win, so the helper retries. Sixty tries bound the loop, and
    // running out gives null, which callers assert on.
    for (int i = 0; i < 60; ++i) {
      HVWinEffect::GenerateWinEffect(base, 12345);
      HVWinEffect* overlay = HVComponent::GetInstance<HVWinEffect>(false);
      if (!overlay) return nullptr;
      // The cast accepts the shared big win and anything derived from it, so finding one does not
      // tell whose overlay it is. The callers check the exact type themselves.
      if (dynamic_cast<HVBigWin*>(overlay)) return overlay;
      ++others[std::string(overlay->GetType().Name())];
      // Release and then one frame of 0.02 s, so that the next lookup finds the newly generated
      // overlay and not the one just closed.
      overlay->Release();
      RunFor(0.02);
    }
    return nullptr;
  }
};

TEST_F(TidewhistleOverlays, ABigWinShowsTheGamesOwnOverlayInThePlaceOfTheSharedOneAndTheOtherKindsStayShared) {
  OpenGame();
  GameObject* dialogs = GameObject::FindWithTag("RuntimeUIDialogs");
  ASSERT_TRUE(dialogs);
  std::map<std::string, int> others;
  HVWinEffect* overlay = BigWinKind(others);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(std::string(overlay->GetType().Name()), "HVGS.Tidewhistle.TWBigWinEffect");
  EXPECT_EQ(overlay->GetGameObject().Parent(), dialogs) << "a copy among the dialogs, not the scene's template";
  EXPECT_TRUE(overlay->GetGameObject().ActiveInHierarchy());
  for (const auto& [kind, n] : others) EXPECT_TRUE(kind == "HVFantasticWin" || kind == "HVAmazingWin") << kind;
  // These 0.1 s let the amount be written before it is read, and they are subtracted again when
  // the time of appearance is worked out below.
  RunFor(0.1);
  EXPECT_EQ(TextOf(&overlay->GetGameObject(), "Amount"), "12,345");
  EXPECT_TRUE(overlay->BlockingSpin());

  // The game's timing: its children go after 2.5 s, then (no win counting) it fades and goes.
  const platform::Handle<HVWinEffect> h(overlay);
  // The overlay came up 0.1 s ago. After a further 2.3 s it is 2.4 s old, just short of the 2.5 s
  // at which its children go, so the title must still show.
  const double shown = platform::Time::GameTime() - 0.1;
  RunFor(2.3);
  ASSERT_TRUE(h.Get());
  EXPECT_TRUE(Shown(&overlay->GetGameObject(), "Title"));
  // The handle is tested before it is used because the overlay may be destroyed during any tick.
  // The assertion after it then tells "children hidden" apart from "overlay gone".
  ASSERT_TRUE(RunUntil([&h] { return !h.Get() || !Shown(&h.Get()->GetGameObject(), "Title"); }));
  ASSERT_TRUE(h.Get()) << "still fading out";
  EXPECT_NEAR(platform::Time::GameTime() - shown, 2.5, 0.05);
  EXPECT_FALSE(Shown(&overlay->GetGameObject(), "Amount"));
  EXPECT_FALSE(overlay->BlockingSpin());
  // From here the raw overlay pointer dangles; only the handle may be asked about the first win.
  EXPECT_TRUE(RunUntil([&h] { return !h.Get(); }));
  // Clears this dialog away so that it is not still up while the next wins are generated.
  HVComponent::ReleaseInstance<HVEngine::Dialogs::HVBeAFanDialog>();

  // A second big win gets a new copy of the game's overlay; a five of a kind keeps the shared overlay.
  others.clear();
  HVWinEffect* again = BigWinKind(others);
  ASSERT_TRUE(again);
  EXPECT_TRUE(dynamic_cast<TWBigWinEffect*>(again));
  // The lookup below goes by the common base type, so the second big win has to be gone before the
  // five of a kind is generated.
  again->Release();
  RunFor(0.02);
  auto* handler = base->GetGameObject().GetComponent<HVEngine::Reelsets::ReelsetEventHandler>();
  ASSERT_TRUE(handler);
  // The flag is set by hand instead of spinning for a real five of a kind. With it up, even a win
  // of 100 gives that overlay, with no draw to repeat.
  handler->fiveOfAKind = true;
  HVWinEffect::GenerateWinEffect(base, 100);
  HVWinEffect* five = HVComponent::GetInstance<HVWinEffect>(false);
  ASSERT_TRUE(five);
  EXPECT_EQ(std::string(five->GetType().Name()), "HVFiveOfAKind");
}

TEST_F(TidewhistleOverlays, TheAwardsListShowsTheGamesBoardWithItsRowMarkedFromTheServersList) {
  OpenGame();
  // The server's list arrives over several frames. The dialog is asked for only once the list has
  // a value, so the wait for Filled covers the filling and not the request.
  ASSERT_TRUE(RunUntil([] { return HVEngine::Gameplay::HVAward::awards.has_value(); }));
  auto* dialog = HVComponent::GetInstance<HVEngine::Dialogs::HVAwardsDialog>(true);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(RunUntil([dialog] { return dialog->Filled(); }));
  GameObject* board = dialog->Board();
  ASSERT_TRUE(board);
  GameObject* cell = board->FindChild(std::string("Scroll/Grid/") + kAward);
  ASSERT_TRUE(cell);
  // The component proves that the row is the game's own class. Its active state and its lock then
  // come from the list: listed makes it visible, not won keeps the lock on.
  EXPECT_TRUE(cell->GetComponent<TWAwardsItem>());
  EXPECT_TRUE(cell->ActiveSelf()) << "listed by the server";
  EXPECT_TRUE(Shown(cell, "awardLock")) << "not won yet";
}

// ---- the row on its own -----------------------------------------------------------------------

class TidewhistleAwardRow : public ::testing::Test {
 protected:
  // Also called by hand from the table test below, so it must start from nothing each time: the
  // engine reset drops the previous case's objects before new templates are built.
  void SetUp() override {
    platform::Engine::Reset();
    // An in-memory store keeps the test from reading or leaving saved preferences on the machine.
    HVEngine::HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    const Json scene = ShippedScenes()["Tidewhistle"];
    // Builds just the two templates the row needs straight from the scene's data. No scene is
    // loaded, so no game code beyond the row takes part.
    for (const auto& o : scene["objects"])
      if (o["name"] == "Templates")
        for (const auto& t : o["children"]) {
          if (t["name"] == "AwardItems") items = platform::SceneData::BuildTemplate(t);
          if (t["name"] == "AwardsBoard") board = platform::SceneData::BuildTemplate(t);
        }
    ASSERT_TRUE(items && board);
    GameObject* cell = board->FindChild(std::string("Scroll/Grid/") + kAward);
    ASSERT_TRUE(cell);
    // The row is a copy of the board's cell without a parent, so whatever an update writes stays
    // off the board template.
    row = HVComponent::InstantiatePrefab(cell, nullptr);
    item = row->GetComponent<TWAwardsItem>();
    ASSERT_TRUE(item);
  }
  // Objects go first and the preferences after them, so nothing torn down by the reset finds the
  // store already gone.
  void TearDown() override {
    platform::Engine::Reset();
    HVEngine::HVPlayerPrefs::instance.reset();
  }
  GameObject* Holder() const { return row->FindChild("Prefab"); }

  GameObject* items = nullptr;
  GameObject* board = nullptr;
  GameObject* row = nullptr;
  TWAwardsItem* item = nullptr;
};

TEST_F(TidewhistleAwardRow, FromTheAwardListTheRowCopiesTheItemWithoutItsCaptionsAndDrawsNameLineAndCoins) {
  platform::LogCapture log;
  // With no atlas the row falls back to the award list and looks the item up by the sprite name.
  // The final true is what ends up in item->won.
  item->UpdateAwardItem("First Treasure", nullptr, items, kAward, 1234567, 3, "Open the chests", true);
  ASSERT_EQ(Holder()->GetTransform().ChildCount(), 1);
  GameObject* copy = &Holder()->GetTransform().GetChild(0)->GetGameObject();
  EXPECT_EQ(copy->Name(), kAward);
  EXPECT_TRUE(copy->ActiveSelf());
  for (const char* caption : {"Top Label", "Buttom part", "Buttom Label"}) {
    SCOPED_TRACE(caption);
    // Existence is asserted first, since a missing caption would also count as not shown and let
    // the next check pass for the wrong reason.
    ASSERT_TRUE(copy->FindChild(caption));
    EXPECT_FALSE(Shown(copy, caption));
    EXPECT_TRUE(Shown(items->FindChild(kAward), caption)) << "the list itself is untouched";
  }
  EXPECT_EQ(TextOf(row, "Label1"), "First Treasure");
  EXPECT_EQ(TextOf(row, "Label2"), "Open the chests");
  EXPECT_EQ(TextOf(row, "Coins"), "1,234,567");
  EXPECT_TRUE(Shown(row, "Coins"));
  EXPECT_TRUE(Shown(row, "CoinsBack"));
  EXPECT_TRUE(item->won);
  EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

TEST_F(TidewhistleAwardRow, AnAtlasIconNoCoinsAndTheFailuresOfTheListAreDrawnOrLoggedAsTheRowHasThem) {
  // One row for each way of drawing nothing from the list: the atlas wins even when a list is
  // given, an empty name and an unknown name log an error, and having neither source is silent.
  const struct {
    const char* what;
    bool atlas;
    bool list;
    std::string sprite;
    double coins;
    std::string logged;  // an error, or empty
  } cases[] = {
      {"atlas icon", true, true, "chest_gold", 0, ""},
      {"empty sprite name", false, true, "", -5, "Empty sprite name:First Treasure"},
      {"not in the list", false, true, "no_such_award", 0, "Award prefab not found: no_such_award"},
      {"neither atlas nor list", false, false, "chest_gold", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh row each time
    auto* atlas = GameObject::CreateTemplate("Atlas")->AddComponent<platform::Atlas>();
    GameObject* icon = GameObject::Create("Icon");
    icon->SetParent(row);
    auto* sprite = icon->AddComponent<platform::Sprite>();
    // A marker text, so that a sprite the row left alone can be told from one it set.
    sprite->spriteName = "template_icon";
    platform::LogCapture log;
    item->UpdateAwardItem("First Treasure", c.atlas ? atlas : nullptr, c.list ? items : nullptr, c.sprite, c.coins, 5,
                          "", false);
    EXPECT_EQ(sprite->spriteName, c.atlas ? c.sprite : "template_icon");
    EXPECT_EQ(sprite->atlas.Get(), c.atlas ? atlas : nullptr);
    // No case may leave a copy in the holder: the atlas case draws through the sprite, and the
    // others find nothing to copy.
    EXPECT_EQ(Holder()->GetTransform().ChildCount(), 0);
    if (c.logged.empty()) {
      EXPECT_TRUE(log.Entries().empty()) << log.Text();
    } else {
      ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
      EXPECT_EQ(log.Entries()[0].level, platform::LogLevel::Error);
      EXPECT_EQ(log.Entries()[0].text, c.logged);
    }
    // Zero and -5 are both treated as no coins. The label and its back are hidden without the text
    // being rewritten, which is why the template's "500" is still there.
    EXPECT_FALSE(Shown(row, "Coins")) << "no coins to show";
    EXPECT_FALSE(Shown(row, "CoinsBack"));
    EXPECT_EQ(TextOf(row, "Coins"), "500") << "left as the template draws it";
    EXPECT_FALSE(item->won);
  }
}

}  // namespace
}  // namespace tidewhistletest
