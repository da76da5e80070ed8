#pragma once
// Tidewhistle's three pots, "polly", "peggy" and "pirate": labels showing the
// values the free-game answers report, and one modal dialog per pot, opened
// after a free spin that won it; the dialog closes itself after `waitTime`
// and starts the next free spin while free games remain. The server credits
// a pot: the client never adds it to the win. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVGS::Tidewhistle {

enum class JackpotType { Polly = 0, Peggy = 1, Pirate = 2 };

}  // namespace HVGS::Tidewhistle

namespace platform {
/// Scene data writes a pot type as its number (0, 1, 2) or its name ("Polly").
template <>
struct JsonCodec<HVGS::Tidewhistle::JackpotType> {
  static bool Read(const Json& j, HVGS::Tidewhistle::JackpotType& out, JsonError& err);
  static void Write(Json& j, const HVGS::Tidewhistle::JackpotType& v) { j = static_cast<int>(v); }
};
}  // namespace platform

namespace HVGS::Tidewhistle {

/// The value of a pot; none for a type outside the three.
std::optional<std::int64_t> PotValue(JackpotType type);

/// A pot's label: written only when the value it shows changes.
class TWJackpot : public platform::Component {
  HV_COMPONENT_NAMED(TWJackpot, "HVGS.Tidewhistle.TWJackpot", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<TWJackpot>& t) { t.Field("jackpotType", &TWJackpot::jackpotType); }
  JackpotType jackpotType = JackpotType::Polly;

  /// The label's text for a pot value: group separators, no decimals ("12,340").
  static std::string Format(std::int64_t value);

 protected:
  void Update() override;

 private:
  bool shown_ = false;
  std::int64_t value_ = 0;
  platform::Handle<platform::Label> label_;
};

/// The behaviour of the three pot dialogs.
class TWPotDialog : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWPotDialog, "HVGS.Tidewhistle.TWPotDialog", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWPotDialog>& t);
  /// Seconds the dialog stays open.
  float waitTime = 3;

 protected:
  void Start() override;

 private:
  platform::Task WaitAndRelease();
};

class TWPollyPot : public TWPotDialog {
  HV_COMPONENT_NAMED(TWPollyPot, "HVGS.Tidewhistle.TWPollyPot", TWPotDialog)
};
class TWPeggyPot : public TWPotDialog {
  HV_COMPONENT_NAMED(TWPeggyPot, "HVGS.Tidewhistle.TWPeggyPot", TWPotDialog)
};
class TWPiratePot : public TWPotDialog {
  HV_COMPONENT_NAMED(TWPiratePot, "HVGS.Tidewhistle.TWPiratePot", TWPotDialog)
};

}  // namespace HVGS::Tidewhistle
