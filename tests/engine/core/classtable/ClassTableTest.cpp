// Every class of the attribute table that is linked carries exactly the
// attributes the table gives it, and every shipped template lies where its
// class looks for it. Links every module, so a class added later is checked
// as soon as it exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/HVAttributes.h"
#include "platform/core/TypeInfo.h"
#include "platform/data/Json.h"

namespace HVEngine {
namespace {

// One line of the expected table, filled by position, so the order of the fields is part of the
// data: the five flags lie side by side, and two swapped ones still compile. The HVAward row reads
// true, false, true, true, false, which is a modal 2D dialog with neither is3D nor registerBase
// set. The strings use "" for none and must not be null; under is the one field where null has a
// meaning. A new class needs its own row before the attribute test sees it, because that test
// walks this table and not the type registry.
struct Row {
  // Goes to Lookup, which tries the whole name first and then the part after the last dot. The
  // template test uses it unchanged as a map key, so for a row with a prefab it must equal the
  // "type" string written in the template.
  const char* name;          ///< as the type registry knows it, game qualifier first where two share a name
  // Relative to data/resources, with forward slashes and without the .json ending, because the
  // template test brings file paths into that form before it compares. Two rows may share a path,
  // as HVFeatureWins and TWFeatureWins do.
  const char* prefab;        ///< resource path; "" none
  // Independent of the prefab: HVCoinCascade and HVCoinFountain have a resource path but no
  // bundle, so an empty value here does not mean that the class has no template.
  const char* bundle;        ///< bundle name; "" none
  // A bare name without folders. HVWeeklyRaceWon has the resource path
  // CommonDialogs/WeeklyRace/WR_WonPanel but the bundle template WR_WonPanel.
  const char* bundlePrefab;  ///< template name in the bundle
  // The flags are not exclusive: HVBonusParticles is both 3D and 2D, and dialogs such as
  // HVShopScreen are 2D as well. TagFor settles which of them decides the container.
  bool dialog, is3D, is2D, modal, registerBase;
  // Compared with the name of the type that GetParent returns, so it has to be spelled as that
  // type is registered. HVInfoBox, for example, names HVInfoBoxContainer here and still has a tag
  // in the next column.
  const char* parent;  ///< parent class; "" none
  // Follows from the three placement flags and is checked against them alone, never against the
  // linked class. Null switches that check off; HVMusicSource is the row that uses it.
  const char* under;   ///< tag of the container without a parent instance; "" the scene root; null not created
};

// Attributes with inheritance resolved: what each class declares and what it takes from its bases.
const Row kTable[] = {
    {"HVComponent", "", "", "", false, false, true, false, false, "", "RuntimeUI"},
    {"HVLevelLoader", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVMusicSource", "CommonDialogs/HVMusicSource", "client.bundled_resources.dialogs", "HVMusicSource", false, false,
     false, false, false, "", nullptr},
    {"HVTransition", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"ReelsetEventHandler", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVNetwork", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVBuyAnotherSpinDialog", "CommonDialogs/BuyAnotherSpin", "client.bundled_resources.dialogs", "BuyAnotherSpin",
     true, false, true, false, true, "", "RuntimeUIDialogs"},
    {"HVInGameOffer", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVLowFundsDialog", "GameDialogs/LowFundsDialog", "client.common_assets", "LowFundsDialog", true, false, true,
     false, true, "", "RuntimeUIDialogs"},
    {"HVShopScreen", "CommonDialogs/ShopScreen", "client.bundled_resources.dialogs", "ShopScreen", true, false, true,
     false, false, "", "RuntimeUIDialogs"},
    {"HVShopSpecial", "CommonDialogs/ShopSpecial", "client.purchase_specials", "ShopSpecial", true, false, true, false,
     true, "", "RuntimeUIDialogs"},
    {"HVSpecialOffer", "", "", "", true, false, true, false, true, "", "RuntimeUIDialogs"},
    {"DefaultGameplay`2", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"DefaultSpinReelset", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"FreeGamesLabel", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVAward", "GameDialogs/GenericAwardWin", "client.common_assets", "GenericAwardWin", true, false, true, true,
     false, "", "RuntimeUIDialogs"},
    {"HVBaseScreens", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVFeatureDialog", "", "", "", false, false, true, true, true, "", "RuntimeUI"},
    {"HVFeatureWins", "GameDialogs/GenericFreeSpinsWin", "client.common_assets", "GenericFreeSpinsWin", false, false,
     true, true, true, "", "RuntimeUI"},
    {"HVHelpScreen", "GameDialogs/GenericHelpScreen", "client.common_assets", "GenericHelpScreen", true, false, true,
     false, false, "", "RuntimeUIDialogs"},
    {"HVInfoBox", "", "", "", false, false, true, false, false, "HVInfoBoxContainer", "RuntimeUI"},
    {"HVAmazingWin", "GameDialogs/AmazingWin", "client.common_assets", "AmazingWin", true, false, true, true, true, "",
     "RuntimeUIDialogs"},
    {"HVBigWin", "GameDialogs/BigWin", "client.common_assets", "BigWin", true, false, true, true, true, "",
     "RuntimeUIDialogs"},
    {"HVFantasticWin", "GameDialogs/FantasticWin", "client.common_assets", "FantasticWin", true, false, true, true,
     true, "", "RuntimeUIDialogs"},
    {"HVFiveOfAKind", "GameDialogs/FiveOfAKind", "client.common_assets", "FiveOfAKind", true, false, true, true, true,
     "", "RuntimeUIDialogs"},
    {"HVWinEffect", "", "", "", true, false, true, true, true, "", "RuntimeUIDialogs"},
    {"HVGamble", "GameDialogs/GenericGamble", "client.common_assets", "GenericGamble", true, false, true, true, true,
     "", "RuntimeUIDialogs"},
    {"HVGambleBTD", "GameDialogs/GenericGambleBTD", "client.common_assets", "GenericGambleBTD", true, false, true, true,
     true, "", "RuntimeUIDialogs"},
    {"HVGambleSelection", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVPlayGamble", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVBonusParticles", "CommonDialogs/BonusParticles", "client.bundled_resources.dialogs", "BonusParticles", false,
     true, true, false, false, "", "RuntimeUI3D"},
    {"HVCoinCascade", "CommonDialogs/CoinCascade", "", "", false, false, true, false, false, "", "RuntimeUI"},
    {"HVCoinFountain", "CommonDialogs/CoinFountainSmall", "", "", false, false, true, false, false, "", "RuntimeUI"},
    {"HVAccountError", "CommonDialogs/AccountError", "client.bundled_resources.dialogs", "AccountError", false, false,
     false, false, false, "", ""},
    {"HVAwardsDialog", "GameDialogs/GenericAwards", "client.common_assets", "GenericAwards", true, false, true, false,
     false, "", "RuntimeUIDialogs"},
    {"HVBeAFanDialog", "GameDialogs/BeAFanPanel", "client.common_assets", "BeAFanPanel", true, false, true, true, false,
     "", "RuntimeUIDialogs"},
    {"HVBling", "", "", "", false, true, true, false, false, "", "RuntimeUI3D"},
    {"HVBusyCursor", "CommonDialogs/BusyCursor", "client.bundled_resources.dialogs", "BusyCursor", false, false, false,
     false, false, "", ""},
    {"HVEULAScreen", "CommonDialogs/EULAScreen", "client.bundled_resources.dialogs", "EULAScreen", false, false, false,
     true, false, "", ""},
    {"HVExitDialog", "CommonDialogs/ExitDialog", "client.bundled_resources.dialogs", "ExitDialog", false, false, false,
     false, false, "", ""},
    {"HVExpiredSessionDialog", "CommonDialogs/ExpiredSessionDialog", "client.bundled_resources.dialogs",
     "ExpiredSessionDialog", false, false, false, true, false, "", ""},
    {"HVFBConnect", "CommonDialogs/FBConnect", "client.bundled_resources.dialogs", "FBConnect", true, false, true, true,
     false, "", "RuntimeUIDialogs"},
    {"HVGameUnlocked", "GameDialogs/GameUnlocked", "client.common_assets", "GameUnlocked", true, false, true, true,
     false, "", "RuntimeUIDialogs"},
    {"HVGameUnlockedContent", "CommonDialogs/GameUnlockedContent", "client.bundled_resources.dialogs",
     "GameUnlockedContent", false, false, true, false, false, "HVGameUnlocked", "RuntimeUI"},
    {"HVGiftScreen", "GameDialogs/GiftScreen", "client.common_assets", "GiftScreen", true, false, true, false, false,
     "", "RuntimeUIDialogs"},
    {"HVInviteFriends", "CommonDialogs/InviteFriends", "client.bundled_resources.dialogs", "InviteFriends", true, false,
     true, false, false, "", "RuntimeUIDialogs"},
    {"HVJackpotWon", "", "", "", true, false, true, true, true, "", "RuntimeUIDialogs"},
    {"HVJackpotWonMajor", "GameDialogs/JackpotWonMajor", "client.common_assets", "JackpotWonMajor", true, false, true,
     true, true, "", "RuntimeUIDialogs"},
    {"HVJackpotWonMinor", "GameDialogs/JackpotWonMinor", "client.common_assets", "JackpotWonMinor", true, false, true,
     true, true, "", "RuntimeUIDialogs"},
    {"HVJackpotWonSmall", "GameDialogs/JackpotWonSmall", "client.common_assets", "JackpotWonSmall", false, false, true,
     false, true, "", "RuntimeUI"},
    {"HVJackpotWonVIP", "GameDialogs/JackpotWonVIP", "client.common_assets", "JackpotWonVIP", true, false, true, true,
     true, "", "RuntimeUIDialogs"},
    {"HVJackpotWonVIPMajor", "GameDialogs/JackpotWonVIPMajor", "client.common_assets", "JackpotWonVIPMajor", true,
     false, true, true, true, "", "RuntimeUIDialogs"},
    {"HVJackpotWonVIPMinor", "GameDialogs/JackpotWonVIPMinor", "client.common_assets", "JackpotWonVIPMinor", true,
     false, true, true, true, "", "RuntimeUIDialogs"},
    {"HVLevelProgress", "GameDialogs/LevelProgress", "client.common_assets", "LevelProgress", true, false, true, true,
     true, "", "RuntimeUIDialogs"},
    {"HVLoadingIndicator", "CommonDialogs/LoadingIndicator", "client.bundled_resources.dialogs", "LoadingIndicator",
     false, false, false, true, false, "", ""},
    {"HVMaxBetIncrease", "GameDialogs/MaxBetIncrease", "client.common_assets", "MaxBetIncrease", false, false, true,
     false, false, "", "RuntimeUI"},
    {"HVNetworkIndicator", "CommonDialogs/NetworkIndicator", "client.bundled_resources.dialogs", "NetworkIndicator",
     false, false, false, false, false, "", ""},
    {"HVNoConnection", "CommonDialogs/NoConnection", "client.bundled_resources.dialogs", "NoConnection", false, false,
     false, false, false, "", ""},
    {"HVOptionsScreen", "CommonDialogs/OptionsScreenLobby", "client.bundled_resources.dialogs", "OptionsScreenLobby",
     false, false, false, false, true, "", ""},
    {"HVOptionsScreenGame", "GameDialogs/OptionsScreenGame", "client.common_assets", "OptionsScreenGame", false, false,
     false, false, true, "", ""},
    {"HVPlayerCard", "CommonDialogs/PlayerCard", "client.bundled_resources.dialogs", "PlayerCard", false, false, true,
     false, false, "", "RuntimeUI"},
    {"HVPlayerMessage", "CommonDialogs/PlayerMessages", "client.bundled_resources.dialogs", "PlayerMessages", true,
     false, true, false, true, "", "RuntimeUIDialogs"},
    {"HVTutorial", "CommonDialogs/FirstTimeTutorial", "client.bundled_resources.dialogs", "FirstTimeTutorial", false,
     false, false, true, false, "", ""},
    {"HVUnirate", "GameDialogs/Unirate", "client.common_assets", "Unirate", false, false, false, false, false, "", ""},
    {"HVUpdateScreen", "GameDialogs/UpdateScreen", "client.common_assets", "UpdateScreen", false, false, false, false,
     false, "", ""},
    {"HVWeeklyRaceGame", "CommonDialogs/WeeklyRace/WR_GameSurface", "client.bundled_resources.dialogs",
     "WR_GameSurface", false, false, true, false, false, "HVWeeklyRaceGameContainer", "RuntimeUI"},
    {"HVWeeklyRaceRankings", "CommonDialogs/WeeklyRace/WR_RankingPanel", "client.bundled_resources.dialogs",
     "WR_RankingPanel", true, false, true, true, false, "", "RuntimeUIDialogs"},
    {"HVWeeklyRaceStart", "CommonDialogs/WeeklyRace/WR_StartPanel", "client.bundled_resources.dialogs", "WR_StartPanel",
     false, false, true, false, false, "", "RuntimeUI"},
    {"HVWeeklyRaceWon", "CommonDialogs/WeeklyRace/WR_WonPanel", "client.bundled_resources.dialogs", "WR_WonPanel", true,
     false, true, false, false, "", "RuntimeUIDialogs"},
    {"HVInboxItem", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"HVPlayerPanel", "CommonDialogs/PlayerPanel", "client.bundled_resources.dialogs", "PlayerPanel", true, false, true,
     false, false, "", "RuntimeUIDialogs"},
    {"ironcask.MaskFeature", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"HVGameTutorial", "GameDialogs/GenericTutorial", "client.common_assets", "GenericTutorial", true, false, true,
     false, false, "", "RuntimeUIDialogs"},
    {"HVGameTutorialVIP", "GameDialogs/GenericTutorialVIP", "client.common_assets", "GenericTutorialVIP", true, false,
     true, false, false, "", "RuntimeUIDialogs"},
    {"LNTFFeature", "", "", "", false, false, false, true, false, "", ""},
    {"NMBrimhoardFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"DW2FeatureDialog", "", "", "", false, true, true, true, true, "", "RuntimeUI3D"},
    {"DW2Multiplier", "", "", "", false, true, true, false, false, "", "RuntimeUI3D"},
    {"DW2PyramidFeature", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"BonusGame", "", "", "", true, false, true, false, false, "", "RuntimeUIDialogs"},
    {"ExtraSpinsDialog", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"JukeboxFeature", "", "", "", true, false, true, false, false, "", "RuntimeUIDialogs"},
    {"BMLFeatureGongs", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"BMLWheelFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"GongFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"JK2WheelFeature", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"RWFeatureDialog", "", "", "", false, false, true, true, true, "", "RuntimeUI"},
    {"RWHeartsFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"SavannorSS.MaskFeature", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"CQMiniFeature", "", "", "", false, true, true, true, false, "", "RuntimeUI3D"},
    {"FreeGamesPopup", "", "", "", true, false, true, true, false, "", "RuntimeUIDialogs"},
    {"GXSpinsWon", "", "", "", true, false, true, true, false, "", "RuntimeUIDialogs"},
    {"Glimmerpaws.FeatureDialog", "", "", "", true, false, true, true, true, "", "RuntimeUIDialogs"},
    {"SN4SekharaFeature", "", "", "", false, false, false, true, false, "", ""},
    {"SN4PharaohFeature", "", "", "", false, false, false, true, false, "", ""},
    {"YDTreasureFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"TWFeatureWins", "GameDialogs/GenericFreeSpinsWin", "client.common_assets", "GenericFreeSpinsWin", false, false,
     true, true, true, "", "RuntimeUI"},
    {"TWFreeSpinsWon", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"TWPeggyPot", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"TWPiratePot", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"TWPollyPot", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"TWTreasureFeature", "", "", "", false, false, false, true, false, "", ""},
    {"VXFeature", "", "", "", false, false, false, true, false, "", ""},
    {"VXFeatureDialog", "", "", "", false, true, true, true, true, "", "RuntimeUI3D"},
    {"VQFlyFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"STQGoldenEggFeature", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"CandravelFeature", "", "", "", false, false, true, false, true, "", "RuntimeUI"},
    {"CandravelIntro", "", "", "", false, false, true, true, false, "", "RuntimeUI"},
    {"DailyWheel", "CommonDialogs/DailyWheel", "client.bundled_resources.dialogs", "DailyWheel", false, true, true,
     true, false, "", "RuntimeUI3D"},
};

/// The parent tag rule, dialog first.
const char* TagFor(const Row& r) {
  // The first flag that is set wins, so the order carries the rule. HVShopScreen is dialog and 2D
  // and gives RuntimeUIDialogs; HVBling is 3D and 2D and gives RuntimeUI3D, which testing is2D
  // before is3D would turn into RuntimeUI. HVExitDialog has none of the three flags, despite its
  // name, and gives "", the scene root.
  return r.dialog ? "RuntimeUIDialogs" : r.is3D ? "RuntimeUI3D" : r.is2D ? "RuntimeUI" : "";
}

// Finds the linked type for a row name, or null when neither spelling is registered. The result is
// not tied to the qualifier: if only MaskFeature is registered, ironcask.MaskFeature and
// SavannorSS.MaskFeature both end at that type. Those two rows hold equal values, so either of
// them fits it.
const platform::TypeInfo* Lookup(std::string_view name) {
  // The full name has to come first. Where two games register classes with the same short name,
  // starting with the short one could pick the other game's class.
  if (const platform::TypeInfo* t = platform::TypeInfo::Find(name)) return t;
  // Splits at the last dot, so a qualifier may contain dots itself. Glimmerpaws.FeatureDialog is
  // looked up a second time as FeatureDialog.
  const std::size_t dot = name.rfind('.');
  // A name without a dot has no shorter form to try, and the first miss is final.
  return dot == std::string_view::npos ? nullptr : platform::TypeInfo::Find(name.substr(dot + 1));
}

// Runs two checks per row: the table against its own parent rule, then the linked class against
// the row. The expectations do not stop the test, so one run reports each differing column of each
// row.
TEST(ClassTable, EveryLinkedClassCarriesTheTablesAttributes) {
  // Counts rows that found a type, not distinct types; two rows that resolve to the same class
  // count twice.
  int checked = 0;
  for (const Row& r : kTable) {
    // Adds the class name to each failure below. Without it a message would show two differing
    // flags and no hint of the row.
    SCOPED_TRACE(r.name);
    // The guard is needed because EXPECT_STREQ treats null and "" as different. HVMusicSource has
    // no placement flag, so TagFor gives "" and the null in its row would fail.
    if (r.under) {
      // Comes before the lookup on purpose: a row whose class is not linked still has its flags
      // and its tag checked against each other.
      EXPECT_STREQ(TagFor(r), r.under) << "the table's own parent column";
    }
    const platform::TypeInfo* type = Lookup(r.name);
    if (!type) continue;  // not built yet (generic bases are not found by name)
    ++checked;
    // Null stands for a class without a prefab and is turned into "", the table's way of writing
    // none. A class that gains or loses its prefab therefore shows up as a difference instead of
    // being passed over.
    const std::string* prefab = PrefabName(*type);
    EXPECT_EQ(prefab ? *prefab : "", r.prefab);
    // One attribute carries both bundle columns. When it is missing, both compare as "", so a row
    // must fill in both names or neither.
    const HVBundleAttribute* bundle = BundleName(*type);
    EXPECT_EQ(bundle ? bundle->BundleName : "", r.bundle);
    EXPECT_EQ(bundle ? bundle->PrefabName : "", r.bundlePrefab);
    // The flags are compared one by one instead of through TagFor, because different flags can
    // give the same tag. HVGameUnlocked with is2D lost would still be placed under
    // RuntimeUIDialogs, and only the is2D line would notice.
    EXPECT_EQ(IsDialog(*type), r.dialog);
    EXPECT_EQ(Is3D(*type), r.is3D);
    EXPECT_EQ(Is2D(*type), r.is2D);
    EXPECT_EQ(IsModal(*type), r.modal);
    // This flag and modal have no part in the parent rule, so the comparison with the class is the
    // only check on these two columns.
    EXPECT_EQ(ShouldRegisterBase(*type), r.registerBase);
    // Null means that the class names no parent and matches "" in the table. For
    // HVGameUnlockedContent the expected name is HVGameUnlocked, a class with a row of its own.
    const platform::TypeInfo* parent = GetParent(*type);
    EXPECT_EQ(parent ? parent->Name() : "", r.parent);
  }
  // Rows without a linked type are skipped silently, so a build that registers nothing would pass
  // with no comparison made. The floor turns that into a failure; it is a lower bound and need not
  // grow with each new row.
  EXPECT_GE(checked, 30) << "the modules were not all linked";
}

// Goes from the files to the table: each template found is matched by its component types, and its
// location is compared with the row. A row whose template is not among the files causes no failure
// here.
TEST(ClassTable, ShippedTemplatesLieAtTheirClassesPaths) {
  // Keyed by the exact row name, without the fallback that Lookup has. The rows with a qualified
  // name have no prefab, so they never get in here.
  std::map<std::string, std::string> prefabOf;
  // The test on the first character leaves out rows whose prefab is "". With them in the map, any
  // template that carries such a class would be compared with an empty path and fail.
  for (const Row& r : kTable)
    if (*r.prefab) prefabOf[r.name] = r.prefab;
  // HV_SOURCE_DIR has to be defined by the build as a string literal. The path points into the
  // source tree, so the result does not depend on the working directory.
  const std::filesystem::path root = std::filesystem::path(HV_SOURCE_DIR) / "data" / "resources";
  int templates = 0;
  // Visits subfolders too, which paths such as CommonDialogs/WeeklyRace/WR_StartPanel need. The
  // order of the entries is unspecified, and nothing below relies on it. A missing root folder
  // throws, which gtest reports as a failure.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // Each .json file under the root has to parse, including those that turn out to hold no class
    // from the table.
    const auto json = platform::ParseJsonText(text.str(), &error);
    // Has to be an ASSERT, since json is dereferenced right after it. The first file that does not
    // parse therefore ends the whole walk, and its path and parse error are printed.
    ASSERT_TRUE(json) << entry.path() << ": " << error;
    // Brings the file name into the table's form: data/resources/GameDialogs/BigWin.json becomes
    // GameDialogs/BigWin. generic_string keeps the slashes forward on Windows as well, where the
    // comparison would otherwise fail.
    std::string path = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
    if (!json->contains("components")) continue;
    // Looks at the components at the top level of the template; those of objects nested inside it
    // are not visited.
    for (const auto& c : (*json)["components"]) {
      // A component without a "type" yields "", which is no key of the map, so it is skipped like
      // any class that has no prefab in the table.
      const auto it = prefabOf.find(c.value("type", ""));
      if (it == prefabOf.end()) continue;
      ++templates;
      // One class in two files fails for the file that is not at its path. The message names the
      // class, and the compared values show where the file lies and where the row wants it.
      EXPECT_EQ(path, it->second) << "template of " << it->first;
    }
  }
  // Guards against a walk that matches nothing, for example after a change to the "type" spelling,
  // which would otherwise pass without one comparison.
  EXPECT_GT(templates, 0);
}

}  // namespace
}  // namespace HVEngine
