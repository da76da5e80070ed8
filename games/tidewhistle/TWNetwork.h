#pragma once
// Tidewhistle's network: two reel machines, each paid by its own paytable
// (the base game on "Reelset", the free games on "ReelsetFeature"); the free
// spins carry the three pots ("jackpots": the pots' values as texts, and the
// name of a pot this spin won); the feature block carries the treasure
// pick's grant ("freespins", "nr_wilds"). A resumed feature's strips and
// stops belong to the free-game machine. Also the scene's own copy of the
// reel configuration store. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Tidewhistle {

/// The pots of a free-game answer: "polly", "peggy", "pirate" and maybe "awarded".
using TWJackpots = platform::OrderedMap<platform::Json>;

class TWNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(TWNetwork, "HVGS.Tidewhistle.TWNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The paytable answer: the base game's and the free games' tables.
  using TWPaytableResponse = HVEngine::Network::FTPaytableResponse;

  /// The "data" block of a free-game answer: the shared spin fields and the pots.
  struct TWFeatureSpinResponseRaw {
    struct SSSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
      std::optional<TWJackpots> jackpots;
      template <class F>
      void Fields(F&& f) {
        HVEngine::Network::SSSpinResponse::SSSpinData::Fields(f);
        f("jackpots", jackpots);
      }
      /// The pots are coins a free game may award: held to the same bounds ("awarded" names one).
      std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
        if (!jackpots) return std::nullopt;
        for (const auto& [pot, value] : *jackpots)
          if (auto bad = HVEngine::Network::answer_checks::JsonAmounts("jackpots." + pot, &value, bounds)) return bad;
        return std::nullopt;
      }
    };
    std::optional<SSSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };

  /// What the post hands to the spin cycle: the answer and its pots.
  struct TWFeatureSpinResponse : SSSpinResponse {
    std::optional<TWJackpots> jackpots;
  };

  /// The scene object names of the two machines.
  static constexpr std::string_view kBaseReelset = "Reelset";
  static constexpr std::string_view kFeatureReelset = "ReelsetFeature";

  // ---- state of the game, kept for the process ------------------------------------
  /// Pot values as the last free-game answer reported them (coins).
  static inline std::int64_t pollyPot = 0, peggyPot = 0, piratePot = 0;
  /// The pot the last free spin won: "polly", "peggy", "pirate"; empty once its
  /// dialog opened; null when the answer's "awarded" was no text.
  static inline std::optional<std::string> awarded = std::string();
  /// The feature's grant: extra wilds ("nr_wilds") and free spins ("freespins").
  static inline int nrWilds = 0, nrFreeSpins = 0;
  /// Pots whose dialog opened in this run, for the player's summary.
  static inline int pollyWon = 0, peggyWon = 0, pirateWon = 0;
  HV_STATICS(TWNetwork);

  // ---- game table delegates --------------------------------------------------------
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  static platform::Task GetPaytableSS(HVEngine::Network::HVNetwork* netObj, std::string paytableURL);

  // ---- the chain's slots -------------------------------------------------------------
  /// "Reelset" gets the game table, "ReelsetFeature" the feature table, any other keeps its own.
  void ApplyPaytablesSS() override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  /// The base resume, with the feature's strips and stops moved from the base
  /// machine (where the base puts them) to the free-game machine.
  void ResumeUnfinishedFeatureSS() override;
  void CustomResumeFeature() override;
  /// A new visit shows no pot won on an earlier one.
  void CustomStart() override;

  // ---- readers -----------------------------------------------------------------------
  /// The grant keys of a feature block. `first`: the feature's first answer,
  /// where a missing key means the block's "spins_left" free spins and no wilds.
  static void ReadGrant(const HVEngine::Network::SSFeatureData& feature, bool first);
  /// The pots of a free-game answer; a missing or unreadable pot keeps its value.
  static void ReadPots(const TWJackpots& jackpots);
  /// A decimal whole number as text (or a JSON whole number); none otherwise.
  static std::optional<std::int64_t> ReadInt(const platform::Json* value);

 protected:
  /// The free-game answer as the spin cycle takes it; its pots wait for its processing.
  SSSpinResponse WrapFeatureAnswer(TWFeatureSpinResponseRaw raw);

 private:
  /// The pots of the free-game answer just received, until its processing takes them.
  struct PendingPots {
    std::optional<std::string> spinID;
    std::optional<TWJackpots> jackpots;
  };
  std::optional<PendingPots> pending_;
};

/// The scene's reel configurations, written to the preferences when it is
/// created: strip "reel" + reelID + "_" + configName.
class ReelDataStorage : public platform::Component {
  HV_COMPONENT_NAMED(ReelDataStorage, "HVGS.Tidewhistle.ReelDataStorage", platform::Component)

 public:
  struct ReelData {
    std::string reelID;
    std::string reelData;  ///< comma list of symbol names
    template <class F>
    void Fields(F&& f) {
      f("reelID", reelID);
      f("reelData", reelData);
    }
  };
  struct ReelConfig {
    std::string configName;
    std::vector<ReelData> reels;
    template <class F>
    void Fields(F&& f) {
      f("configName", configName);
      f("reels", reels);
    }
  };
  static void Describe(platform::TypeBuilder<ReelDataStorage>& t) { t.Field("configs", &ReelDataStorage::configs); }

  std::vector<ReelConfig> configs;

 protected:
  void Awake() override;
};

}  // namespace HVGS::Tidewhistle
