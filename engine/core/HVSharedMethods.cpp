/*
 * Carries out scene switches, walks the game's reelsets, converts server times and passes
 * busy-cursor and log requests to hooks that other modules plug in. A switch begins in the
 * two-argument LoadScene, which raises loadingScene and starts the SwitchScene coroutine; once
 * requests are done, SwitchToLoader wipes the per-game state and loads the loader scene. While
 * loadingScene is up or HVLevelLoader reports a target, SwitchRefused drops further requests, so
 * each way out of a switch has to lower the flag. The two ParseUTCTime overloads store the clock
 * offsets that UTCNow and PostTimeNow later subtract.
 */
#include "engine/core/HVSharedMethods.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HVComponent.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSingleton.h"
#include "platform/core/Engine.h"
#include "platform/data/Json.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine {
namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

/// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  // Integer division truncates toward zero; the shift by 399 makes it round down for negative
  // years, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself era is 4 and doe is 135080, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

/// Reads `count` digits at `pos`.
bool Digits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
  // pos moves only when all digits were read; out may already have been overwritten when the
  // answer is false.
  if (pos + count > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

/// "YYYY-MM-DD", optionally followed by "T" or " " and "HH:MM[:SS[.fff]]" and
/// "Z" or "+HH:MM"/"-HH:MM". Microseconds since 1970-01-01 UTC.
bool ParseIsoTime(std::string_view s, std::int64_t& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::size_t p = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
  if (!Digits(s, p, 4, year) || !Expect(s, p, '-') || !Digits(s, p, 2, month) || !Expect(s, p, '-') ||
      !Digits(s, p, 2, day))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::int64_t offsetMinutes = 0;
  if (p < s.size()) {
    if (s[p] != 'T' && s[p] != ' ') return false;
    ++p;
    if (!Digits(s, p, 2, hour) || !Expect(s, p, ':') || !Digits(s, p, 2, minute)) return false;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!Digits(s, p, 2, second)) return false;
      if (p < s.size() && s[p] == '.') {
        ++p;
        // The first decimal is worth 100000 microseconds, so ".25" adds 200000 + 50000. After six
        // digits scale is 0, and further digits are consumed without effect.
        std::int64_t scale = 100000;
        const std::size_t start = p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
          micros += (s[p] - '0') * scale;
          scale /= 10;
          ++p;
        }
        // A point with no digit behind it makes the text unreadable.
        if (p == start) return false;
      }
    }
    // Second 60 is let through for leap seconds; it counts as the first second of the next minute.
    if (hour > 23 || minute > 59 || second > 60) return false;
    if (p < s.size()) {
      if (s[p] == 'Z') {
        ++p;
      } else if (s[p] == '+' || s[p] == '-') {
        const int sign = s[p] == '-' ? -1 : 1;
        ++p;
        int oh = 0, om = 0;
        if (!Digits(s, p, 2, oh) || !Expect(s, p, ':') || !Digits(s, p, 2, om) || oh > 23 || om > 59) return false;
        // Minutes ahead of UTC, subtracted below: "10:00+02:00" gives 120 and ends up as 08:00
        // UTC. A text without a zone keeps 0.
        offsetMinutes = sign * (oh * 60 + om);
      }
    }
    // Anything left over after the zone rejects the whole text; out has not been touched by then.
    if (p != s.size()) return false;
  }
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
  out = seconds * 1000000 + micros;
  return true;
}

/// The balance shown between leaving a game and the next answer: 0.001 in
/// single precision, widened.
constexpr double kLobbyBalance = static_cast<double>(0.001f);

/// Gives the busy cursor back and lowers the switch flag when the switch task
/// ends, also when it is stopped before its continuation ran.
struct SwitchGuard {
  // True while the SetBusy made by LoadScene still has to be answered by a SetDone.
  bool busy = true;
  // True while this switch is the one that must lower loadingScene.
  bool loading = true;
  ~SwitchGuard() {
    if (busy) HVSharedMethods::SetDone();
    if (loading) HVSharedMethods::loadingScene = false;
  }
};

/// The continuation of a switch; true when the loader scene's load was issued.
bool SwitchToLoader(const std::string& name, SwitchGuard& guard) {
  // Cleared before the call so that the guard's destructor does not give the same cursor request
  // back a second time.
  guard.busy = false;
  HVSharedMethods::SetDone();
  HVSharedData::instantBalance = true;
  HVSharedData::pendingWin = 0;
  HVSharedData::pendingBet = 0;
  HVSharedData::pendingWinSS = 0;
  // Set before the listeners are cleared below, so callbacks still registered hear the zero.
  HVSharedData::playerWin.SetValue(0.0);
  HVSharedData::winMultiplier = 1;
  HVSharedData::autoPlay = false;
  HVSharedData::GetAllReelsets = nullptr;
  HVSharedMethods::visitReelsets = nullptr;
  HVComponent::ClearAll();
  HVSharedBase::ClearAllListeners();
  HVSharedData::TargetScene = name;
  const std::string loader = name + "Loader";
  if (platform::SceneManager::CanLoad(loader) && platform::SceneManager::LoadScene(loader)) return true;
  // Both are lowered before LoadLobby runs: with loadingScene still up the way back would be
  // refused, and with guard.loading still set this switch's guard would later lower the flag that
  // the lobby switch has just raised.
  guard.loading = false;
  HVSharedMethods::loadingScene = false;
  // The registry and listeners are gone, so the scene we are in cannot carry on.
  if (name == HVSharedData::LobbyScene) {
    // Falling back to the lobby from here would ask for the same loader scene again without end,
    // so the failure is only logged.
    platform::LogError("The lobby's loader scene \"" + loader + "\" cannot be loaded");
    return false;
  }
  platform::LogError("The loader scene \"" + loader + "\" cannot be loaded; back to the lobby");
  HVSharedData::TargetGameShortName.reset();
  HVSharedMethods::LoadLobby();
  return false;
}

// Takes the name by value because the coroutine can outlive the text its caller passed.
platform::Task SwitchScene(std::string name) {
  SwitchGuard guard;
  bool issued = false;
  // guard and issued are captured by reference and live in this coroutine's frame, so the
  // continuation must run before the task ends. If it never runs, issued stays false and the guard
  // cleans up.
  std::function<void()> continuation = [name, &guard, &issued] { issued = SwitchToLoader(name, guard); };
  if (HVSharedMethods::sceneFlow.waitForRequests)
    co_await HVSharedMethods::sceneFlow.waitForRequests(continuation);
  else
    continuation();
  // The load takes effect at the end of the frame; a request made before then is dropped too.
  if (issued) co_await platform::EndOfFrame();
}

// Gives null for a null reelset and also while the port is unplugged; ForEachReelset then skips
// the reelset.
platform::Component* AsComponent(Reelsets::Reelset* reelset) {
  return reelset && HVSharedMethods::sceneFlow.reelsetComponent ? HVSharedMethods::sceneFlow.reelsetComponent(reelset)
                                                                : nullptr;
}

// Polls once a frame and ends at once when the game has no reelset list or nothing spins.
platform::Task WaitForReels() {
  if (!HVSharedData::GetAllReelsets) co_return;
  // Kept with handles: a reelset destroyed while we wait must read as gone, not dangle.
  std::vector<std::pair<Reelsets::Reelset*, platform::Handle<platform::Component>>> kept;
  for (Reelsets::Reelset* r : HVSharedData::GetAllReelsets()) kept.emplace_back(r, AsComponent(r));
  const double start = platform::Time::GameTime();
  std::vector<Reelsets::Reelset*> reelsets;
  while (true) {
    // Rebuilt each frame from the handles, so that only reelsets still alive reach the walk as raw
    // pointers.
    reelsets.clear();
    for (const auto& [r, handle] : kept)
      if (handle.Get()) reelsets.push_back(r);
    bool moving = false;
    // Answering true moves on to the next reelset; the first spinning one answers false, which
    // ends the walk early.
    HVSharedMethods::ForEachReelset(reelsets, [&moving](Reelsets::Reelset* r) {
      if (!HVSharedMethods::sceneFlow.reelsetSpinning || !HVSharedMethods::sceneFlow.reelsetSpinning(r)) return true;
      moving = true;
      return false;
    });
    if (!moving) co_return;
    // Tested after the reels themselves, so reels that stop just at the limit end the wait without
    // a warning.
    if (platform::Time::GameTime() - start >= HVSharedMethods::reelsetWaitLimit) {
      platform::LogWarning("The reels still spin after " + platform::FormatNumber(HVSharedMethods::reelsetWaitLimit) +
                           " s; not waiting for them any longer");
      co_return;
    }
    co_await platform::NextFrame();
  }
}

}  // namespace

void HVSharedMethods::LoadScene(std::string_view name) {
  platform::SceneManager::LoadScene(name, platform::LoadSceneMode::Single);
}

bool HVSharedMethods::SwitchRefused(std::string_view name) {
  std::string underWay = HVLevelLoader::SwitchTarget();
  // Covers the time in which the flag is up but HVLevelLoader reports no target of its own.
  if (underWay.empty() && loadingScene) underWay = switchTarget_;
  // The flag alone is enough to refuse, even when no target name is known for the log.
  if (underWay.empty() && !loadingScene) return false;
  // A second request (a failed call's way back, a lobby button) would leave
  // the running loader without its target; the switch under way goes on.
  platform::Log("The switch to \"" + underWay + "\" is under way; the switch to \"" + std::string(name) +
                "\" is not made");
  return true;
}

void HVSharedMethods::LoadScene(std::string_view name, std::string_view short_name) {
  if (SwitchRefused(name)) return;
  // Raised before the coroutine starts, so a second request in the same frame is already refused.
  loadingScene = true;
  switchTarget_ = std::string(name);
  CurrentClientState = std::string(short_name);
  // Paired with the SetDone in SwitchToLoader, or with the guard's when the task is stopped
  // earlier.
  SetBusy();
  HVSingleton::DoCoroutine(SwitchScene(std::string(name)));
}

void HVSharedMethods::LoadLobby() {
  // Asked here as well as in LoadScene, so that a dropped request leaves the music, the pending
  // amounts and the balance as they are.
  if (SwitchRefused(LobbyScene)) return;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(-1);
  pendingWin = 0;
  pendingBet = 0;
  pendingWinSS = 0;
  playerWin.SetValue(0.0);
  playerBalance.SetValue(kLobbyBalance);
  LoadScene(LobbyScene, "lobby");
}

void HVSharedMethods::ForEachReelset(const std::vector<Reelsets::Reelset*>& reelsets, const ReelsetAction& action) {
  if (!action) return;
  for (Reelsets::Reelset* r : reelsets) {
    // The component test comes first because the hierarchy and the inactive flag may only be asked
    // of a living reelset.
    const platform::Component* c = AsComponent(r);
    if (HVComponentExtensions::isNull(c) || !c->GetGameObject().ActiveInHierarchy()) continue;
    if (sceneFlow.reelsetInactive && sceneFlow.reelsetInactive(r)) continue;
    if (!action(r)) return;
  }
}

void HVSharedMethods::ForEachGameReelset(platform::FunctionRef<bool(Reelsets::Reelset*)> action) {
  if (visitReelsets) {
    visitReelsets(action);
    return;
  }
  // Without the controller's walk the list is fetched anew and filtered by ForEachReelset.
  if (GetAllReelsets) ForEachReelset(GetAllReelsets(), ReelsetAction(action));
}

platform::Task HVSharedMethods::WaitForReelsets() { return WaitForReels(); }

void HVSharedMethods::SetFreeGamesLabelState(bool state) {
  // The label belongs to the gameplay, above this module: found by its class name.
  if (HVComponent* label = HVComponent::GetInstance("FreeGamesLabel", false)) label->SetEnabled(state);
}

bool HVSharedMethods::OnlineGame() { return sceneFlow.onlineGame && sceneFlow.onlineGame(); }

platform::UtcTime HVSharedMethods::ServerTimeToDateTime(std::int64_t server_time) {
  // Beyond what the clock can hold (bad answers): the latest time it can.
  static const std::int64_t kMaxMicros =
      std::chrono::duration_cast<microseconds>(system_clock::duration::max()).count();
  if (server_time <= 0) return platform::UtcTime{};
  // Capping before the cast keeps the conversion from overflowing where the clock ticks finer than
  // a microsecond.
  return platform::UtcTime{} +
         std::chrono::duration_cast<system_clock::duration>(microseconds(std::min(server_time, kMaxMicros)));
}

std::int64_t HVSharedMethods::DateTimeToServerTime(platform::UtcTime time) {
  const auto since = time.time_since_epoch();
  // Times before 1970 become 0, which ServerTimeToDateTime turns back into 1970-01-01, not into
  // the earlier time.
  if (since <= system_clock::duration::zero()) return 0;
  return std::chrono::duration_cast<microseconds>(since).count();
}

void HVSharedMethods::ParseUTCTime(std::int64_t time) {
  // With the device at 10:00:05 and the server at 10:00:00 the offset is +5 s, which UTCNow takes
  // off again.
  timeOffset = platform::Time::UtcNow() - ServerTimeToDateTime(time);
  wallTimeOffset = platform::Time::WallUtcNow() - ServerTimeToDateTime(time);
}

void HVSharedMethods::ParseUTCTime(std::string_view time) {
  std::int64_t micros = 0;
  // An unreadable text leaves both offsets from the last good answer in place.
  if (!ParseIsoTime(time, micros)) {
    platform::LogError("Unreadable server time " + platform::Quoted(time));
    return;
  }
  timeOffset = platform::Time::UtcNow() - ServerTimeToDateTime(micros);
  wallTimeOffset = platform::Time::WallUtcNow() - ServerTimeToDateTime(micros);
}

// Until a server time has been parsed the offset is zero and this is plain device time.
platform::UtcTime HVSharedMethods::UTCNow() { return platform::Time::UtcNow() - timeOffset; }

platform::UtcTime HVSharedMethods::PostTimeNow() { return platform::Time::WallUtcNow() - wallTimeOffset; }

void HVSharedMethods::SetLayerRecursively(platform::GameObject* object, int layer) {
  if (!object) return;
  object->SetLayer(layer);
  const platform::Transform& t = object->GetTransform();
  // Goes depth first through the children, including inactive ones if the transform lists them.
  for (int i = 0; i < t.ChildCount(); ++i) SetLayerRecursively(&t.GetChild(i)->GetGameObject(), layer);
}

std::string HVSharedMethods::ActiveSceneName() { return platform::SceneManager::ActiveSceneName(); }

int HVSharedMethods::ActiveSceneID() { return platform::SceneManager::ActiveSceneBuildIndex(); }

void HVSharedMethods::SendServerLog(const std::string& entry, const std::string& subject) {
  if (serverLog) serverLog(entry, subject);
}

void HVSharedMethods::SetBusy() {
  if (busyCursor.notifyBusy) busyCursor.notifyBusy();
}

void HVSharedMethods::SetDone() {
  if (busyCursor.notifyDone) busyCursor.notifyDone();
}

// FMOD(-7, 3) truncates -2.33 to -2 and gives -7 + 6 = -1; a y of 0 gives NaN.
float HVSharedMethods::FMOD(float x, float y) { return x - y * std::trunc(x / y); }

// serverLog and visitReelsets are emptied here, unlike the two ports, so whoever set them has to
// do so again after a reset.
void HVSharedMethods::ResetStatics() {
  timeOffset = {};
  wallTimeOffset = {};
  visitReelsets = nullptr;
  serverLog = nullptr;
  loadingScene = false;
  switchTarget_.clear();
  reelsetWaitLimit = 60;
}

}  // namespace HVEngine
