// The player panel's pages built from code-made templates: person rows and
// lists (slots by place, scrolled rows, arrow steps, level texts, the
// friends ranking), the inbox page (row order and count, claims once,
// collect-all) and the gift page (rows of three, selection, search).
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVPlayerGifts.h"
#include "engine/dialogs/HVPlayerInfo.h"
#include "platform/core/Input.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {

/// The two faces of a check box or toggle: a tap on the shown one shows the other.
class FaceFlip : public platform::Component {
  HV_COMPONENT(FaceFlip, platform::Component)

 public:
  // Names the link and the click handler to the engine: the tests wire `other` on a template, but
  // the faces that flip are those of its instantiated copies.
  static void Describe(platform::TypeBuilder<FaceFlip>& t) {
    t.Field("other", &FaceFlip::other).Message("OnClick", &FaceFlip::OnClick);
  }
  platform::Handle<platform::GameObject> other;
  // One face of the pair stays visible as long as the pair starts with one on and one off, which
  // is why MakePage switches "On" and "Ticked" off. Without a partner the face just hides itself.
  void OnClick() {
    GetGameObject().SetActive(false);
    if (platform::GameObject* o = other.Get()) o->SetActive(true);
  }
};

// Numbers go in as text, because the rows and lists parse them themselves and the tests also feed
// them unreadable ones. An empty `level` is a case of its own: it hides the row's badge.
PersonInfo Person(const std::string& id, const std::string& name, const std::string& wins = "",
                  const std::string& level = "") {
  PersonInfo p;
  p.SetPlayerId(id);
  p.SetName(name);
  p.SetTotal_Wins(wins);
  p.SetLevel(level);
  return p;
}

class PagesTest : public testing::DialogsTest {
 protected:
  /// A row template: name, coins and wins labels and a level badge.
  template <class Row = HVPerson>
  static platform::GameObject* RowTemplate(const char* name = "Row") {
    // `Row` may be another component with the same label fields; the gift page builds its cards
    // here with HVGiftListItem. Tests look the labels up by these child names, so renaming one
    // breaks the lookups.
    platform::GameObject* t = platform::GameObject::CreateTemplate(name);
    auto* person = t->AddComponent<Row>();
    person->playerName = platform::GameObject::Create("Name", t)->AddComponent<platform::Label>();
    person->playerCoins = platform::GameObject::Create("Coins", t)->AddComponent<platform::Label>();
    person->playerTotalWins = platform::GameObject::Create("Wins", t)->AddComponent<platform::Label>();
    person->listId = platform::GameObject::Create("Place", t)->AddComponent<platform::Label>();
    // Label and sprite share one parent, so that a row without a level can hide the badge as a
    // whole.
    platform::GameObject* badge = platform::GameObject::Create("Badge", t);
    person->levelLabel = platform::GameObject::Create("Level", badge)->AddComponent<platform::Label>();
    person->levelSprite = platform::GameObject::Create("LevelSprite", badge)->AddComponent<platform::Sprite>();
    return t;
  }
  // A row that has already lived through one frame, so SetInfo in the tests acts on a started
  // component and not on a fresh copy.
  static HVPerson* Row() {
    platform::GameObject* t = RowTemplate();
    platform::GameObject* live = platform::GameObject::Instantiate(*t, nullptr);
    Frame();
    return live->GetComponent<HVPerson>();
  }
  // `child` must be one of the names given when the template was built: the lookup result is used
  // without a null check. The overload below does the same for objects that have no HVPerson, such
  // as a badge or a benefits row.
  static platform::Label* LabelOf(HVPerson* row, const char* child) {
    return row->GetGameObject().FindChild(child)->GetComponent<platform::Label>();
  }
  static platform::Label* LabelOf(platform::GameObject* row, const char* child) {
    return row->FindChild(child)->GetComponent<platform::Label>();
  }
};

// ---- person rows and lists -------------------------------------------------------------

TEST_F(PagesTest, RowTextsAndLevelBadges) {
  // The fraction is cut off, not rounded: 999.99 shows as 999, and 1000.75 as 1,000 with the
  // thousands grouped.
  const struct {
    const char* coins;
    const char* shown;
  } coins[] = {{"1000.75", "1,000"}, {"999.99", "999"}, {"1234567", "1,234,567"}};
  for (const auto& c : coins) {
    HVPerson* row = Row();
    PersonInfo p = Person("1", "Ann");
    p.SetCoins(c.coins);
    row->SetInfo(p);
    EXPECT_EQ(LabelOf(row, "Coins")->Text(), c.shown) << c.coins;
  }
  // A level text is read when it is exactly two parts with a single space between them. "Gold" has
  // one part, "Gold 12 3" has three, and the double space in "Gold  12" spoils the split too, so
  // sprite and number stay empty. "Level 2" gives its number but no sprite here, unlike on the
  // player card, where the same text picks "level_level".
  const struct {
    const char* level;
    const char* sprite;
    const char* label;
  } levels[] = {{"Gold 12", "gold_level", "12"},  {"Gold", "", ""},         {"Gold 12 3", "", ""},
                {"Gold  12", "", ""},             {"Level 2", "", "2"},     {"Platinum 40", "platinum_level", "40"}};
  for (const auto& c : levels) {
    // A new row for each case, so that a badge left by the case before can't pass for the result
    // of an unreadable text.
    HVPerson* row = Row();
    row->SetInfo(Person("1", "Ann", "", c.level));
    EXPECT_EQ(row->levelSprite->spriteName, c.sprite) << c.level;
    EXPECT_EQ(row->levelLabel->Text(), c.label) << c.level;
    // An unreadable level leaves the badge object on with nothing in it; the badge is switched off
    // for an empty level, as checked below.
    EXPECT_TRUE(row->GetGameObject().FindChild("Badge")->ActiveSelf());
  }
  HVPerson* row = Row();
  row->SetInfo(Person("1", "Ann"));  // no level: no badge
  EXPECT_FALSE(row->GetGameObject().FindChild("Badge")->ActiveSelf());
}

// "Player" has six characters, so the place is the single character at index 6. "Player12"
// therefore gives 1, and fixed slots can be told apart up to 9. A name that is too short or has no
// digit there gives 0, which is no place.
TEST(PersonListRules, SlotsTakeTheirPlaceFromTheSeventhCharacter) {
  const struct {
    const char* name;
    int place;
  } cases[] = {{"Player1", 1}, {"Player9", 9}, {"Player0", 0}, {"Player", 0}, {"PlayerX", 0}, {"Top", 0},
               {"Player12", 1}};
  for (const auto& c : cases) EXPECT_EQ(detail::SlotPlace(c.name), c.place) << c.name;
}

class ListTest : public PagesTest {
 protected:
  /// A top-players list with fixed slots named "Player" + place and a scroll content.
  HVTopPlayersList* MakeList(int slots) {
    // Fill `personList` before calling this: the frame at the end draws the list from that static
    // data. With 0 slots everyone goes to the scrolled part.
    platform::GameObject* t = platform::GameObject::CreateTemplate("TopPlayers");
    platform::GameObject* row = RowTemplate("ItemTemplate");
    // The slots are made from the same template as the scrolled rows, and as children of the list
    // template, so that they are copied along with it.
    for (int i = 1; i <= slots; ++i)
      platform::GameObject::Instantiate(*row, t)->SetName("Player" + std::to_string(i));
    platform::GameObject* content = platform::GameObject::Create("Content", t);
    platform::GameObject* bar = platform::GameObject::Create("Bar", t);
    auto* list = t->AddComponent<HVTopPlayersList>();
    list->normalItem = row;
    list->scrollContent = content;
    list->scrollBar = bar->AddComponent<platform::ScrollBar>();
    // Set before the copy is made, so the list finds its data ready in its first frame and needs
    // no request.
    HVTopPlayersList::DataIsLoaded = true;
    platform::GameObject* live = platform::GameObject::Instantiate(*t, nullptr);
    Frame();
    return live->GetComponent<HVTopPlayersList>();
  }
  // The name carries the place ("P3" is third) while the ids start at 100, so a check can't
  // confuse a person's id with a place.
  static std::vector<PersonInfo> People(int n) {
    std::vector<PersonInfo> out;
    for (int i = 0; i < n; ++i) out.push_back(Person(std::to_string(100 + i), "P" + std::to_string(i + 1)));
    return out;
  }
  // Writes a row as name@y:Id. The last number is the place in the list, not the person's id: the
  // fourth person has the id "103" but reads as 4.
  static std::vector<std::string> ScrolledRows(HVTopPlayersList* list) {
    std::vector<std::string> out;
    for (HVPerson* r : list->scrollContent->GetComponentsInChildren<HVPerson>(false))
      out.push_back(r->GetGameObject().Name() + "@" + std::to_string(static_cast<int>(r->GetGameObject().GetTransform().LocalPosition().y)) +
                    ":" + std::to_string(r->Id()));
    return out;
  }
};

TEST_F(ListTest, FixedSlotsComeFirstAndTheRestScrollsFromTheNextPlace) {
  // As many people as slots, so nothing is left over for the scroll content.
  HVTopPlayersList::personList = People(3);
  HVTopPlayersList* list = MakeList(3);
  EXPECT_TRUE(ScrolledRows(list).empty());
  EXPECT_EQ(LabelOf(list->GetGameObject().FindChild("Player3"), "Name")->Text(), "P3");

  HVTopPlayersList::personList = People(2);
  // Assigning `personList` alone changes nothing on screen; this call redraws the slots and the
  // scrolled rows from it.
  list->OnListUpdated();
  EXPECT_EQ(LabelOf(list->GetGameObject().FindChild("Player3"), "Name")->Text(), "");  // cleared
  EXPECT_EQ(LabelOf(list->GetGameObject().FindChild("Player2"), "Name")->Text(), "P2");

  HVTopPlayersList::personList = People(5);
  list->OnListUpdated();
  Frame();  // the old rows go at the end of the frame
  // Places 4 and 5 at startY and one pitch below: -612 and -718.
  EXPECT_EQ(ScrolledRows(list), (std::vector<std::string>{"Item0@-612:4", "Item1@-718:5"}));
  list->OnListUpdated();  // a redraw replaces the rows
  Frame();
  // Four rows here would mean that the redraw had added to the old ones.
  EXPECT_EQ(ScrolledRows(list).size(), 2u);
}

TEST_F(ListTest, ArrowStepsDependOnTheNumberOfPeople) {
  // The expected values fit a step of 1 / (people - 5): 6 people give 1, 15 give 0.1. With 5
  // people that would divide by zero, and the arrow leaves the bar where it is.
  const struct {
    int people;
    float after;
  } cases[] = {{5, 0.0f}, {6, 1.0f}, {15, 0.1f}};
  for (const auto& c : cases) {
    HVTopPlayersList::personList = People(c.people);
    HVTopPlayersList* list = MakeList(0);
    // Starting from 0 makes the value after one ScrollDown equal to the step itself; ScrollUp must
    // then bring it back, and must not go below 0 when there was no step.
    list->scrollBar->SetValue(0);
    list->ScrollDown();
    EXPECT_FLOAT_EQ(list->scrollBar->Value(), c.after) << c.people;
    list->ScrollUp();
    EXPECT_FLOAT_EQ(list->scrollBar->Value(), 0.0f);
  }
}

TEST_F(ListTest, AHeldArrowStepsEveryTenthOfASecondUntilReleased) {
  // By the same rule as for single steps: 1 / (25 - 5) = 0.05, small enough that several steps fit
  // before the bar reaches its end.
  HVTopPlayersList::personList = People(25);  // a step of 0.05
  HVTopPlayersList* list = MakeList(0);
  list->scrollBar->SetValue(0);
  // Pressing starts the repetition without a step of its own, so the bar is still at 0 after half
  // an interval.
  list->ScrollDownPressed();
  platform::Engine::Tick(0.05);
  EXPECT_FLOAT_EQ(list->scrollBar->Value(), 0.0f);  // the first step comes after 0.1 s
  for (int i = 0; i < 9; ++i) platform::Engine::Tick(0.05);
  // Compared with a tolerance, since five float additions of 0.05 need not give exactly 0.25.
  EXPECT_NEAR(list->scrollBar->Value(), 0.25f, 1e-5f);  // 0.5 s: five steps
  list->ScrollDownReleased();
  // Another half second: an arrow still held would bring the bar to 0.5.
  for (int i = 0; i < 10; ++i) platform::Engine::Tick(0.05);
  EXPECT_NEAR(list->scrollBar->Value(), 0.25f, 1e-5f);
}

TEST_F(PagesTest, TheFriendsRankingTakesThePlayerOnceByTotalWins) {
  HVSharedData::currentPlayerID.SetValue(std::string("7"));
  // The wins are texts but rank as numbers: 2500.5, 1000, 500, 0. Compared as text, "500" would
  // come before "2500.5".
  HVFriendsList::personList = {Person("1", "Ann", "500"), Person("2", "Bo", "oops"), Person("3", "Cy", "2500.5")};
  HVFriendsList::Count = 3;
  HVPlayerInfo::PlayerInfo = Person("7", "Me", "1000.00");
  platform::GameObject* go = platform::GameObject::Create("Friends");
  auto* list = go->AddComponent<HVFriendsList>();
  // The player's own entry is put into the static `personList` itself, so the second update finds
  // it there already. Without a check for that, "Me" would be listed twice.
  list->OnListUpdated();
  list->OnListUpdated();
  std::vector<std::string> order;
  for (const PersonInfo& p : HVFriendsList::personList) order.push_back(p.Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Cy", "Me", "Ann", "Bo"}));  // "oops" counts as 0
  // The list now holds four entries but `Count` keeps its 3, so its value can't be taken from the
  // list size. The profile page shows this count as the number of friends.
  EXPECT_EQ(HVFriendsList::Count, 3);  // the player is not a friend
}

// ---- the inbox ---------------------------------------------------------------------------------

class InboxTest : public PagesTest {
 protected:
  // Call Store first, and run a frame afterwards: this builder does not run one, so the rows are
  // not drawn yet when it returns.
  HVInbox* MakeInbox() {
    platform::GameObject* t = platform::GameObject::CreateTemplate("Inbox");
    // Gift rows are person rows too, because they show the coins in a label of HVPerson. The other
    // kinds need just the message item and its text label.
    const auto rowTemplate = [](const char* name, bool person) {
      platform::GameObject* r = person ? RowTemplate(name) : platform::GameObject::CreateTemplate(name);
      auto* item = r->AddComponent<HVInboxItem>();
      item->notificationLabel = platform::GameObject::Create("Text", r)->AddComponent<platform::Label>();
      return r;
    };
    auto* inbox = t->AddComponent<HVInbox>();
    // Rows stand at 100 - 50 * place, which gives the 100, 50, 0 and -50 that the tests expect.
    inbox->startY = 100;
    inbox->offsetY = 50;
    inbox->scrollContent = platform::GameObject::Create("Content", t);
    inbox->coinsItem = rowTemplate("CoinRow", true);
    inbox->notificationItem = rowTemplate("NoticeRow", false);
    inbox->weeklyRaceItem = rowTemplate("RaceRow", false);
    // The key is the game name that a "New Unlocks" message carries. A game without an entry gets
    // no row.
    inbox->gameUnlocks["thornvale"] = rowTemplate("ThornvaleRow", false);
    platform::GameObject* badge = platform::GameObject::Create("Badge", t);
    platform::GameObject::Create("Count", badge)->AddComponent<platform::Label>();
    inbox->inboxCount = {badge};
    inbox->collectAllButton = platform::GameObject::Create("CollectAll", t);
    // Index 0 is the view for an empty inbox, index 1 the list. The list starts hidden, so a test
    // that finds it active knows that the inbox switched the views.
    inbox->inboxPages = {platform::GameObject::Create("Empty", t), platform::GameObject::Create("List", t)};
    inbox->inboxPages[1]->SetActive(false);
    inbox->scrollBar = platform::GameObject::Create("Bar", t)->AddComponent<platform::ScrollBar>();
    platform::GameObject* live = platform::GameObject::Instantiate(*t, nullptr);
    return live->GetComponent<HVInbox>();
  }
  static void Store(const std::vector<std::pair<const char*, const char*>>& kinds) {
    // The store is static and outlives a page, so messages of an earlier call have to go first.
    HVInbox::messages = {};
    int id = 1;
    for (const auto& [subject, message] : kinds) {
      Network::InboxResponse::InboxInfo m;
      // Ids follow the order of the call, so "m4" in an expected row is the fourth pair passed in.
      m.ID = "m" + std::to_string(id++);
      m.Subject = subject;
      m.Message = message;
      m.Coins = 1000;
      m.From_Name = "Sender " + m.ID;
      HVInbox::messages[m.ID] = m;
    }
    // Comes after the messages are in place, and is set for an empty store as well: that case
    // means loaded with nothing in it, not still waiting.
    HVInbox::SetDataIsLoaded(true);
  }
  // Writes a row as name@y:MsgId in the order of `allMessages`. Handles whose row has been
  // destroyed are skipped, so claimed rows drop out once their frame has ended.
  static std::vector<std::string> Rows(HVInbox* inbox) {
    std::vector<std::string> out;
    for (const auto& h : inbox->allMessages)
      if (HVInboxItem* r = h.Get())
        out.push_back(r->GetGameObject().Name() + "@" +
                      std::to_string(static_cast<int>(r->GetGameObject().GetTransform().LocalPosition().y)) + ":" +
                      r->MsgId);
    return out;
  }
};

TEST_F(InboxTest, RowsGoRaceThenUnlocksThenGiftsAndNoticesInStoreOrder) {
  // These become m1 to m7. The race row comes from m2 and the unlock from m4, yet both are drawn
  // before m1 and m3, which then keep their stored order. In the expected rows the race and the
  // notice show no id after the colon; the unlock and the gift do.
  Store({{"Notify Player", "Hello"},
         {"Weekly Race", R"({"time_end": 1, "text1": "Race on", "text2": "x"})"},
         {"Player Coins Gift", ""},
         {"New Unlocks", "thornvale"},
         {"Something Else", ""},
         {"Weekly Race", "not json"},
         {"New Unlocks", "no_such_game"}});
  HVInbox* inbox = MakeInbox();
  Frame();
  // Race (0), unlock (1), notice (2), gift (3); the unreadable race notice, the
  // unknown kind and the game without a row give none, but all count.
  EXPECT_EQ(Rows(inbox), (std::vector<std::string>{"Item0@100:", "Item1@50:m4", "Item2@0:", "Item3@-50:m3"}));
  EXPECT_EQ(HVInbox::count.Value(), 7);
  EXPECT_EQ(LabelOf(inbox->GetGameObject().FindChild("Badge"), "Count")->Text(), "7");
  // `allMessages` is in drawn order, not store order: index 0 is the race row, which shows `text1`
  // of its JSON, and index 2 is the plain notice, which shows its message unchanged.
  EXPECT_EQ(inbox->allMessages[0]->notificationLabel->Text(), "Race on");
  EXPECT_EQ(inbox->allMessages[2]->notificationLabel->Text(), "Hello");
  EXPECT_EQ(LabelOf(&inbox->allMessages[3]->GetGameObject(), "Coins")->Text(), "1,000");
  // One gift among the messages is enough to show the button.
  EXPECT_TRUE(inbox->collectAllButton->ActiveSelf());
  EXPECT_FALSE(inbox->inboxPages[0]->ActiveSelf());
  EXPECT_TRUE(inbox->inboxPages[1]->ActiveSelf());
}

TEST_F(InboxTest, AGiftRowIsClaimedOnceHoweverOftenItIsTapped) {
  Store({{"Player Coins Gift", ""}, {"Player Coins Gift", ""}, {"Notify Player", "Hi"}});
  HVInbox* inbox = MakeInbox();
  Frame();
  HVInboxItem* first = inbox->coinsMessages.Items()[0].Get();
  // The count goes from 3 to 2 and one gift stays listed. If the second call counted too, the
  // total would be 1 while two messages are still there.
  first->Collect();
  first->Collect();  // the same frame: the row is not gone yet
  EXPECT_EQ(HVInbox::count.Value(), 2);
  EXPECT_EQ(inbox->coinsMessages.Size(), 1u);
  EXPECT_TRUE(inbox->collectAllButton->ActiveSelf());
  // Takes the one gift that is left and leaves the notice: the button goes, but the list view
  // stays because the inbox is not empty.
  inbox->CollectAllCoins();
  EXPECT_EQ(HVInbox::count.Value(), 1);
  EXPECT_FALSE(inbox->collectAllButton->ActiveSelf());
  Frame();
  // The name still says Item2: the row was moved, not drawn anew with a new number.
  EXPECT_EQ(Rows(inbox), (std::vector<std::string>{"Item2@100:"}));  // moved up to the first place
  EXPECT_TRUE(inbox->inboxPages[1]->ActiveSelf());
}

TEST_F(InboxTest, CollectAllOfTheOnlyMessagesGoesBackToTheEmptyView) {
  Store({{"Player Coins Gift", ""}, {"Player Coins Gift", ""}, {"Player Coins Gift", ""}});
  HVInbox* inbox = MakeInbox();
  Frame();
  // No frame runs between this call and the checks, so the count, the views and the badge must
  // change within the call itself.
  inbox->CollectAllCoins();
  EXPECT_EQ(HVInbox::count.Value(), 0);
  EXPECT_TRUE(inbox->inboxPages[0]->ActiveSelf());
  EXPECT_FALSE(inbox->inboxPages[1]->ActiveSelf());
  EXPECT_FALSE(inbox->inboxCount[0]->ActiveSelf());  // a count of 0 hides the badge
}

TEST_F(InboxTest, AnEmptyStoreKeepsTheEmptyViewAndHidesTheBadges) {
  Store({});
  HVInbox* inbox = MakeInbox();
  Frame();
  EXPECT_TRUE(Rows(inbox).empty());
  EXPECT_EQ(HVInbox::count.Value(), 0);
  EXPECT_TRUE(inbox->inboxPages[0]->ActiveSelf());
  EXPECT_FALSE(inbox->inboxCount[0]->ActiveSelf());
}

TEST_F(InboxTest, ArrowsMoveFromSixMessages) {
  // The limit is the same as in the people lists: five messages don't move the bar, and the sixth
  // makes one step the full way, 1 / (6 - 5).
  for (int n : {5, 6}) {
    // Equal pairs still make n separate messages, since Store gives each its own id.
    Store(std::vector<std::pair<const char*, const char*>>(static_cast<std::size_t>(n), {"Notify Player", "x"}));
    HVInbox* inbox = MakeInbox();
    Frame();
    inbox->scrollBar->SetValue(0);
    inbox->ScrollDown();
    EXPECT_FLOAT_EQ(inbox->scrollBar->Value(), n == 6 ? 1.0f : 0.0f) << n;
  }
}

// OnAdd fires when an item enters an empty list: for 1, not for 2, and again for 3 after the list
// was emptied. OnRemoveAll fires when the last item goes. Removing something that is not there
// returns false and fires nothing.
TEST(InboxList, TellsItsFirstItemAndItsEmptying) {
  HVInbox::MList<int> list;
  int added = 0, emptied = 0;
  list.OnAdd = [&] { ++added; };
  list.OnRemoveAll = [&] { ++emptied; };
  list.Add(1);
  list.Add(2);
  EXPECT_EQ(added, 1);
  EXPECT_TRUE(list.Remove(1));
  EXPECT_FALSE(list.Remove(1));
  EXPECT_EQ(emptied, 0);
  list.Remove(2);
  EXPECT_EQ(emptied, 1);
  list.Add(3);
  EXPECT_EQ(added, 2);
}

// ---- the gift page --------------------------------------------------------------------------------

class GiftsTest : public PagesTest {
 protected:
  // The recipients must be in the static list before the page is copied, because the frame at the
  // end lays out the cards. Names repeat after 15 recipients, but the ids stay distinct.
  HVPlayerGifts* MakePage(int recipients) {
    HVPlayerGifts::personList.clear();
    const char* names[] = {"Anna", "Ben", "Hannah", "Joanne", "Kim", "Dan", "Ivan", "Lou", "Max", "Ned", "Oz",
                           "Pia", "Quin", "Rae", "Sam"};
    for (int i = 0; i < recipients; ++i)
      HVPlayerGifts::personList.push_back(Person(std::to_string(200 + i), names[i % 15]));
    HVPlayerGifts::DataIsLoaded = true;
    platform::GameObject* card = RowTemplate<HVGiftListItem>("Card");
    auto* item = card->GetComponent<HVGiftListItem>();
    platform::GameObject* off = platform::GameObject::Create("Off", card);
    platform::GameObject* on = platform::GameObject::Create("On", card);
    // Off at the start, so a new card shows its unselected face; the same holds for "Ticked" in
    // the select-all toggle further down.
    on->SetActive(false);
    off->AddComponent<FaceFlip>()->other = on;
    on->AddComponent<FaceFlip>()->other = off;
    off->AddComponent<platform::Collider>();
    item->checkNotSelected = off;
    item->checkSelected = on;

    platform::GameObject* t = platform::GameObject::CreateTemplate("Gifts");
    auto* page = t->AddComponent<HVPlayerGifts>();
    page->normalItem = card;
    page->scrollContent = platform::GameObject::Create("Content", t);
    page->scrollBar = platform::GameObject::Create("Bar", t)->AddComponent<platform::ScrollBar>();
    // A card stands at x = -200 + 200 * column, so a full row reads -200, 0, 200; each new row is
    // 100 further along y.
    page->startY = 0;
    page->offsetY = 100;
    page->startX = -200;
    page->offsetX = 200;
    page->noGifts = platform::GameObject::Create("NoGifts", t);
    page->coinGifts = platform::GameObject::Create("Send", t);
    platform::GameObject* toggle = platform::GameObject::Create("SelectAll", t);
    platform::GameObject* ticked = platform::GameObject::Create("Ticked", toggle);
    platform::GameObject* unticked = platform::GameObject::Create("Unticked", toggle);
    ticked->SetActive(false);
    ticked->AddComponent<FaceFlip>()->other = unticked;
    unticked->AddComponent<FaceFlip>()->other = ticked;
    page->selectAllChecked = ticked;
    page->selectAllUnChecked = unticked;
    page->search = platform::GameObject::Create("Search", t)->AddComponent<platform::TextInput>();
    platform::GameObject* live = platform::GameObject::Instantiate(*t, nullptr);
    Frame();
    return live->GetComponent<HVPlayerGifts>();
  }
  // Writes each row's name and the x of its cards. The positions are relative to the row, so every
  // row starts at -200 again.
  static std::vector<std::string> Layout(HVPlayerGifts* page) {
    std::vector<std::string> out;
    for (const auto& h : page->rowList) {
      std::string row = h->Name() + ":";
      for (HVGiftListItem* c : h->GetComponentsInChildren<HVGiftListItem>(false))
        row += " " + std::to_string(static_cast<int>(c->GetGameObject().GetTransform().LocalPosition().x));
      out.push_back(row);
    }
    return out;
  }
  // Reads the cards the page holds now, so after a search it gives the matches and not the whole
  // recipient list.
  static std::vector<std::string> Shown(HVPlayerGifts* page) {
    std::vector<std::string> out;
    for (const auto& h : page->itemList) out.push_back(h->Info().Name());
    return out;
  }
};

TEST_F(GiftsTest, CardsGoThreeToARow) {
  HVPlayerGifts* page = MakePage(7);
  EXPECT_EQ(Layout(page), (std::vector<std::string>{"Row0: -200 0 200", "Row1: -200 0 200", "Row2: -200"}));
  EXPECT_TRUE(page->coinGifts->ActiveSelf());
  EXPECT_FALSE(page->noGifts->ActiveSelf());
  // A multiple of three must not leave an empty third row behind.
  EXPECT_EQ(MakePage(6)->rowList.size(), 2u);
}

TEST_F(GiftsTest, ArrowsMoveFromFiveRows) {
  // The arrows count rows, not people: 12 recipients make 4 rows, 13 make 5 and 21 make 7. The
  // step fits 1 / (rows - 4), so 5 rows give 1 and 7 give 1/3, while 4 rows don't move.
  const struct {
    int recipients;
    float after;
  } cases[] = {{12, 0.0f}, {13, 1.0f}, {21, 1.0f / 3}};
  for (const auto& c : cases) {
    HVPlayerGifts* page = MakePage(c.recipients);
    page->scrollBar->SetValue(0);
    page->ScrollDown();
    EXPECT_FLOAT_EQ(page->scrollBar->Value(), c.after) << c.recipients;
  }
}

TEST_F(GiftsTest, TheSelectAllToggleTicksExactlyWhileEveryCardIsSelected) {
  HVPlayerGifts* page = MakePage(3);
  for (std::size_t i = 0; i < 3; ++i) {
    // Checked before each click, so the toggle is seen unticked with 0, 1 and 2 of the 3 cards
    // selected.
    EXPECT_FALSE(page->selectAllChecked->ActiveSelf()) << i;
    page->itemList[i]->Click();
  }
  EXPECT_EQ(page->Selected(), 3);
  EXPECT_TRUE(page->selectAllChecked->ActiveSelf());
  EXPECT_TRUE(page->itemList[0]->checkSelected->ActiveSelf());
  // A second click takes the card out again, and one missing card is enough to untick the toggle.
  page->itemList[1]->Click();
  EXPECT_EQ(page->Selected(), 2);
  EXPECT_FALSE(page->selectAllChecked->ActiveSelf());
  // Starts with two of three selected, so it must add the missing card without turning the other
  // two off.
  page->SelectAll();
  EXPECT_TRUE(page->selectAllChecked->ActiveSelf());
  page->UnSelectAll();
  EXPECT_EQ(page->Selected(), 0);
  EXPECT_FALSE(page->selectAllChecked->ActiveSelf());
}

TEST_F(GiftsTest, SearchFiltersByNameAndIgnoresPunctuation) {
  HVPlayerGifts* page = MakePage(6);  // Anna Ben Hannah Joanne Kim Dan
  // A selection made before the first search, which must be gone afterwards: Selected() is 0 after
  // every case.
  page->itemList[0]->Click();
  // The cases share one page and their order matters: "n!" expects the names left by "  nn".
  // Matching ignores case and leading spaces and finds the text anywhere in a name, which is how
  // "AN" also finds Joanne and Dan.
  const struct {
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"AN", {"Anna", "Hannah", "Joanne", "Dan"}},
      {"  nn", {"Anna", "Hannah", "Joanne"}},
      {"n!", {"Anna", "Hannah", "Joanne"}},  // ignored: the last result stays
      {"zz", {}},
      {"", {"Anna", "Ben", "Hannah", "Joanne", "Kim", "Dan"}},
  };
  for (const auto& c : cases) {
    page->search->SetValue(c.text);
    page->SearchItems();
    EXPECT_EQ(Shown(page), c.shown) << '"' << c.text << '"';
    EXPECT_EQ(page->Selected(), 0);
  }
}

TEST_F(GiftsTest, SendingWithNothingSelectedKeepsEveryone) {
  HVPlayerGifts* page = MakePage(4);
  page->SendCoins();
  // Two places are checked: the static recipient list, which outlives the page, and the cards
  // drawn from it.
  EXPECT_EQ(HVPlayerGifts::personList.size(), 4u);
  EXPECT_EQ(page->itemList.size(), 4u);
}

// ---- the profile page --------------------------------------------------------------------------------

TEST(ProfileRules, GiftBonusAndJoinDate) {
  // The percentage is cut, not rounded: 0.999 gives 99%. The whole text has to be a number, so
  // "0.1x" gives no value at all, just like an empty text.
  const struct {
    const char* fraction;
    std::optional<std::string> shown;
  } bonus[] = {{"0.15", "15%"}, {"0.1", "10%"}, {"0.999", "99%"}, {"1", "100%"}, {"", std::nullopt},
               {"abc", std::nullopt}, {"0.1x", std::nullopt}};
  for (const auto& c : bonus) EXPECT_EQ(HVPlayerInfo::GiftBonusText(c.fraction), c.shown) << c.fraction;
  // 2026-03-05 12:00 UTC.
  EXPECT_EQ(HVPlayerInfo::JoinDate(1'772'712'000'000'000), "03/05/2026");
  // The part before the number is the category, the same word that ProfileTest uses as the key for
  // colours and benefits.
  EXPECT_EQ(HVPlayerInfo::GetLevel("Gold 12"), "Gold");
}

class ProfileTest : public PagesTest {
 protected:
  // Runs no frame itself: the caller fills the cache before this call and runs the frame after it.
  HVPlayerInfo* MakePage() {
    platform::GameObject* go = platform::GameObject::CreateTemplate("Profile");
    auto* page = go->AddComponent<HVPlayerInfo>();
    const auto label = [&](const char* name) { return platform::GameObject::Create(name, go)->AddComponent<platform::Label>(); };
    const auto sprite = [&](const char* name) { return platform::GameObject::Create(name, go)->AddComponent<platform::Sprite>(); };
    page->statusLabel = label("Status");
    page->statusSprite = sprite("StatusSprite");
    page->currentLevelLabel = label("Current");
    page->currentLevelSprite = sprite("CurrentSprite");
    page->nextLevelLabel = label("Next");
    page->nextLevelSprite = sprite("NextSprite");
    page->favoriteGame = label("Favourite");
    page->topWin = label("TopWin");
    page->allWins = label("AllWins");
    page->friendsNoLabel = label("Friends");
    page->joinedLabel = label("Joined");
    page->levelSlider = platform::GameObject::Create("Slider", go)->AddComponent<platform::Slider>();
    page->levelHighlight = platform::GameObject::Create("Marker", go);
    // A start other than 0 shows that the marker is moved from where the template put it.
    page->levelHighlight->GetTransform().SetLocalPosition({10, 5, 0});
    page->levelColors["Gold"] = platform::Color{1, 0.8f, 0, 1};
    platform::GameObject* benefits = platform::GameObject::Create("Benefits", go);
    // Rows are named after the level category, the key of `levelBenefits`. The preset text makes a
    // label that was left alone distinguishable from one that was set to empty.
    for (const char* key : {"Chrome", "Gold"}) {
      platform::GameObject* row = platform::GameObject::Create(key, benefits);
      for (const char* child : {"progressPoints", "freeCoinsGift", "bonusCollectionPrizes"})
        platform::GameObject::Create(child, row)->AddComponent<platform::Label>()->SetText("template");
    }
    page->benefitsParent = benefits;
    platform::GameObject* live = platform::GameObject::Instantiate(*go, nullptr);
    return live->GetComponent<HVPlayerInfo>();
  }
};

TEST_F(ProfileTest, ThePageDrawsLevelsBarAndBenefitsFromTheCache) {
  HVSharedData::LobbyScene = HVSharedMethods::ActiveSceneName();
  // A reference into the cached response, so the assignments below fill the very data the page
  // reads.
  Network::PlayerInfoData& pi = HVPlayerInfo::result->player_info;
  pi.Name_Public = "anna77";
  pi.Level_Label = "Gold 3";
  pi.Starting_Points = 1000;
  pi.Points_To_Advance = 2000;
  pi.User_Points = 1500;
  // The word "null" sent as text counts as no favourite game; the label must end up empty.
  pi.Favorite_Game_Name = "null";
  pi.Top_Win = 12345.9f;
  pi.Total_Wins = 99999;
  // The values shown on the row are "3" as x3, "0.15" as 15% and "25" as +25%.
  Network::LevelResponse::LevelInfo gold{"3", "0.15", "10", "25"};
  Network::LevelResponse::LevelInfo chrome{"1", "n/a", "0", "0"};
  (*HVPlayerInfo::levelBenefits)["Gold"] = gold;
  (*HVPlayerInfo::levelBenefits)["Chrome"] = chrome;
  HVPlayerInfo::DataIsLoaded = true;
  HVFriendsList::Count = 4;
  HVPlayerInfo* page = MakePage();
  Frame();
  const auto text = [&](const char* child) { return LabelOf(&page->GetGameObject(), child)->Text(); };
  EXPECT_EQ(text("Status"), "GOLD");
  EXPECT_EQ(text("Current"), "GOLD 3");
  EXPECT_EQ(text("Next"), "GOLD 3");  // no next label: the same text
  for (const char* s : {"StatusSprite", "CurrentSprite", "NextSprite"})
    EXPECT_EQ(page->GetGameObject().FindChild(s)->GetComponent<platform::Sprite>()->spriteName, "gold_level");
  // (1500 - 1000) / (2000 - 1000): the share of the current level's span, not of the total points.
  EXPECT_FLOAT_EQ(page->levelSlider->Value(), 0.5f);
  EXPECT_EQ(text("Favourite"), "");
  EXPECT_EQ(text("TopWin"), "12,345");
  EXPECT_EQ(text("AllWins"), "99,999");
  EXPECT_EQ(text("Friends"), "4");
  // The green part of the colour stored for "Gold", found by the category although the label text
  // is in capitals.
  EXPECT_FLOAT_EQ(page->statusLabel->color.g, 0.8f);
  platform::GameObject* goldRow = page->benefitsParent->FindChild("Gold");
  EXPECT_EQ(LabelOf(goldRow, "progressPoints")->Text(), "x3");
  EXPECT_EQ(LabelOf(goldRow, "freeCoinsGift")->Text(), "15%");
  EXPECT_EQ(LabelOf(goldRow, "bonusCollectionPrizes")->Text(), "+25%");
  // "n/a" is not a number, so there is no percentage to show and the template's text is kept.
  EXPECT_EQ(LabelOf(page->benefitsParent->FindChild("Chrome"), "freeCoinsGift")->Text(), "template");
  // Gold lies three steps of 126 from the marker's start at 10, so x is 388.
  EXPECT_FLOAT_EQ(page->levelHighlight->GetTransform().LocalPosition().x, 10 + 3 * 126.0f);
}

TEST_F(ProfileTest, TheServersTopLevelAndAnUnknownCategory) {
  HVSharedData::LobbyScene = HVSharedMethods::ActiveSceneName();
  Network::PlayerInfoData& pi = HVPlayerInfo::result->player_info;
  pi.Level_Label = "Level 20";
  pi.Next_Label = "";
  // Start and end of the level are equal, so the span is 0. The page must show a full bar instead
  // of dividing by it.
  pi.Starting_Points = 190000;
  pi.Points_To_Advance = 190000;
  pi.User_Points = 190500;
  HVPlayerInfo::DataIsLoaded = true;
  HVPlayerInfo* page = MakePage();
  Frame();
  EXPECT_FLOAT_EQ(page->levelSlider->Value(), 1.0f);
  EXPECT_EQ(page->statusLabel->Text(), "LEVEL");
  EXPECT_FLOAT_EQ(page->levelHighlight->GetTransform().LocalPosition().x, 10);  // no position for "Level"
}

TEST_F(ProfileTest, ABalanceChangeReachesTheCachedCoins) {
  HVPlayerInfo::UpdateCoins(5);  // nothing cached yet
  // `result` can be read before any data is loaded; the new balance is not written into it then.
  EXPECT_DOUBLE_EQ(HVPlayerInfo::result->player_info.Coins, 0);
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel
