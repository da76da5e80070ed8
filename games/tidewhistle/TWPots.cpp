/*
 * Turns pot awards into dialogs and pot values into label text. CheckJackpots takes its pot from
 * TWNetwork::awarded in an online game and from a random roll otherwise, then OpenPot queues the
 * work as a pending modal. The dialog made there runs its own timed task, which releases it and
 * may press the spin button. The pot values, the award and the win counters are statics of
 * TWNetwork, shared by the labels, the dialogs' opener and the play report.
 */
#include "games/tidewhistle/TWPots.h"

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "games/tidewhistle/TWGameplay.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace platform {
// `out` is written only on success. Names match by exact case: "Polly" is read, while "polly", the
// spelling CheckJackpots compares with, is refused.
bool JsonCodec<HVGS::Tidewhistle::JackpotType>::Read(const Json& j, HVGS::Tidewhistle::JackpotType& out,
                                                     JsonError& err) {
  using HVGS::Tidewhistle::JackpotType;
  if (j.is_number_integer()) {
    // Any number is kept: a type outside the three leaves its label alone.
    out = static_cast<JackpotType>(j.get<int>());
    return true;
  }
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    if (name == "Polly") out = JackpotType::Polly;
    else if (name == "Peggy") out = JackpotType::Peggy;
    else if (name == "Pirate") out = JackpotType::Pirate;
    else {
      err.message = "unknown pot type \"" + name + "\"";
      return false;
    }
    return true;
  }
  err.message = "a pot type is a number or a name";
  return false;
}
}  // namespace platform

namespace HVGS::Tidewhistle {

// The switch has no default, so a number such as 7 read from scene data falls through to nullopt
// and TWJackpot::Update leaves its label untouched.
std::optional<std::int64_t> PotValue(JackpotType type) {
  switch (type) {
    case JackpotType::Polly: return TWNetwork::pollyPot;
    case JackpotType::Peggy: return TWNetwork::peggyPot;
    case JackpotType::Pirate: return TWNetwork::piratePot;
  }
  return std::nullopt;
}

// ---- labels ------------------------------------------------------------------------------

std::string TWJackpot::Format(std::int64_t value) {
  // Magnitude in unsigned arithmetic: the most negative value has no positive twin.
  const bool negative = value < 0;
  std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The longest magnitude has 19 digits and 6 commas, 25 characters in all, so 32 are enough.
  char digits[32];
  int n = 0, group = 0;
  // Digits come out lowest first and are reversed below: 12340 is stored as "043,21" and read back
  // as "12,340". The comma goes in just before a fourth digit, so none can lead the number, and
  // the do-while gives 0 its one digit.
  do {
    if (group == 3) {
      digits[n++] = ',';
      group = 0;
    }
    digits[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
    ++group;
  } while (m != 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + 1);
  if (negative) out.push_back('-');
  while (n > 0) out.push_back(digits[--n]);
  return out;
}

void TWJackpot::Update() {
  const std::optional<std::int64_t> value = PotValue(jackpotType);
  if (!value) return;
  // A label is written only when its value changed: the pots hold for most frames.
  if (shown_ && *value == value_) return;
  platform::Label* label = label_.Get();
  if (!label) {
    label = GetGameObject().GetComponent<platform::Label>();
    label_ = label;
  }
  if (!label) return;
  label->SetText(Format(*value));
  // Remembered only after the text was set, so a missing label is looked for again next frame.
  // `shown_` lets a first value of 0 through, which equals the initial `value_`.
  value_ = *value;
  shown_ = true;
}

// ---- dialogs -------------------------------------------------------------------------------

void TWPotDialog::Describe(platform::TypeBuilder<TWPotDialog>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV2DAttribute{true});
  t.Field("waitTime", &TWPotDialog::waitTime);
}

void TWPotDialog::Start() {
  HVComponent::Start();
  if (!usingTransition) TransitionCompleted();
  StartTask(WaitAndRelease(), "WaitAndRelease");
}

platform::Task TWPotDialog::WaitAndRelease() {
  co_await platform::Seconds(waitTime);
  Release();
  // After the last free spin there is nothing to continue: no paid spin starts here.
  if (freeGames > 0)
    if (auto* button = GetInstance<TWSpinReelset>(false)) button->Spin();
}

// ---- the pot check ----------------------------------------------------------------------------

void TWEventHandler::OpenPot(JackpotType type) {
  // The queued call may run after this handler is gone, so it holds a handle instead of `this`.
  // The online state is taken now, not when the dialog opens.
  const platform::Handle<TWEventHandler> self(this);
  const bool online = OnlineGame();
  ExecutePendingModal([self, type, online] {
    TWEventHandler* h = self.Get();
    if (!h) return;
    auto* gameplay = GetInstance<TWGameplay>(false);
    TWScreens* screens = gameplay ? gameplay->GameScreens() : GetInstance<TWScreens>(false);
    if (screens) {
      switch (type) {
        case JackpotType::Polly: GetInstance(screens->pollyPot.Get()); break;
        case JackpotType::Peggy: GetInstance(screens->peggyPot.Get()); break;
        case JackpotType::Pirate: GetInstance(screens->piratePot.Get()); break;
      }
    }
    if (h->potsSound)
      if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(h->potsSound, 1);
    if (!online) return;
    // Replaces the name that led here, so the next CheckJackpots does not open the same pot again.
    TWNetwork::awarded = std::string();
    // For a watching player: which pot, the pots as the answer left them, and the run's count.
    const char* names[] = {"polly", "peggy", "pirate"};
    // The conditional picks the counter itself, which is then raised in place. The name lookup
    // below uses `type` as an index, so it must be 0 to 2; CheckJackpots passes just those.
    ++(type == JackpotType::Polly ? TWNetwork::pollyWon : type == JackpotType::Peggy ? TWNetwork::peggyWon
                                                                                     : TWNetwork::pirateWon);
    HVEngine::Gameplay::PlayReport::Line(std::string("pot: ") + names[static_cast<int>(type)] + " won (polly " +
                                         TWJackpot::Format(TWNetwork::pollyPot) + ", peggy " +
                                         TWJackpot::Format(TWNetwork::peggyPot) + ", pirate " +
                                         TWJackpot::Format(TWNetwork::piratePot) + ")");
    std::string counts;
    const int won[] = {TWNetwork::pollyWon, TWNetwork::peggyWon, TWNetwork::pirateWon};
    for (int i = 0; i < 3; ++i)
      if (won[i] > 0) counts += (counts.empty() ? "" : ", ") + std::string(names[i]) + " " + std::to_string(won[i]);
    // Rebuilt from the running counters at each win: two polly and one pirate give "pots won 3
    // (polly 2, pirate 1)".
    HVEngine::Gameplay::PlayReport::summary =
        "pots won " + std::to_string(won[0] + won[1] + won[2]) + " (" + counts + ")";
  });
}

void TWEventHandler::CheckJackpots() {
  if (GetGameObject().Name() != TWNetwork::kFeatureReelset) return;
  if (OnlineGame()) {
    const std::optional<std::string>& won = TWNetwork::awarded;
    if (!won) return;
    if (*won == "peggy")
      OpenPot(JackpotType::Peggy);
    else if (*won == "polly")
      OpenPot(JackpotType::Polly);
    else if (*won == "pirate")
      OpenPot(JackpotType::Pirate);
    // An online game stops here even when the name matched no pot, so the roll below is for other
    // games only.
    return;
  }
  // The upper bound is exclusive, so 75 to 99 opens a pot, a quarter of the rolls. The remainder
  // by 3 picks which: 75 gives Peggy, 76 Polly, 77 Pirate.
  const int r = platform::Random::Range(0, 100);
  if (r < 75) return;
  static constexpr JackpotType kByRest[] = {JackpotType::Peggy, JackpotType::Polly, JackpotType::Pirate};
  OpenPot(kByRest[r % 3]);
}

}  // namespace HVGS::Tidewhistle
