/*
 * Carries calls to the server and brings their answers back into the game. Exchange is the main
 * path: it waits for a connection, sends with retries, has the body parsed on a side thread,
 * stores the next request id, checks the amounts and hands the meta block to HVMetaBlock. The
 * simple get and post share the transport but skip the meta block. Login flags, request id, server
 * list and pending marks are statics that outlive a scene's component, so Awake clears the pending
 * mark. The side thread belongs to one component, takes one task at a time and is joined before
 * that component goes.
 */
#include "engine/network/HVNetworkCore.h"

#include <algorithm>
#include <chrono>

#include "engine/core/HVSingleton.h"
#include "engine/network/HVMetaBlock.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace HVEngine::Network {

namespace {
// Built on first use, so the static members below can read it during their own initialisation.
const HVNetworkSettings& Defaults() {
  static const HVNetworkSettings defaults;
  return defaults;
}

platform::HttpOptions RequestOptions(const URLPair& url) {
  platform::HttpOptions options;
  options.connectToAddress = url.ip;
  // The statics hold seconds and the options take milliseconds: a timeout of 10 becomes 10000.
  options.timeoutMs = static_cast<long>(HVNetworkCore::requestTimeout * 1000);
  options.connectTimeoutMs = static_cast<long>(HVNetworkCore::connectTimeout * 1000);
  options.maxBodyBytes = HVNetworkCore::maxAnswerBytes;
  return options;
}

// Tells only whether an answer came. A reply with status 400 or 503 is still Finished, so callers
// must look at the status as well.
bool Failed(const platform::HttpRequest& request) { return request.State() != platform::HttpState::Finished; }

void ShowNetworkIndicator() {
  if (playerServices.ShowNetworkIndicator) playerServices.ShowNetworkIndicator();
}
void ReleaseNetworkIndicator() {
  if (playerServices.ReleaseNetworkIndicator) playerServices.ReleaseNetworkIndicator();
}

/// A simple exchange's flag, lowered also when its task is destroyed.
struct SimplePostGuard {
  bool taken = false;
  void Take() {
    HVNetworkCore::pendingRequest2 = true;
    taken = true;
  }
  ~SimplePostGuard() {
    // Lowered only by the guard that raised it; one destroyed before Take leaves another post's
    // flag alone.
    if (taken) HVNetworkCore::pendingRequest2 = false;
  }
};
}  // namespace

std::string HVNetworkCore::appID = Defaults().appID;
std::string HVNetworkCore::contactEmail = Defaults().contactEmail;
std::string HVNetworkCore::contactURL = Defaults().contactURL;
std::string HVNetworkCore::termsURL = Defaults().termsURL;
std::string HVNetworkCore::privacyURL = Defaults().privacyURL;
URLPair HVNetworkCore::serverConfigURL{Defaults().ServerConfigURL(), std::nullopt};
std::vector<URLPair> HVNetworkCore::serverList{URLPair{Defaults().baseURL, std::nullopt}};

// ---- settings and statics ----------------------------------------------------------

void HVNetworkCore::ApplySettings(const HVNetworkSettings& settings) {
  serverConfigURL = URLPair{settings.ServerConfigURL(), std::nullopt};
  serverList = {URLPair{settings.baseURL, std::nullopt}};
  // -1 makes ServerURL choose the first entry at its next use. The cache has to go with the list,
  // because it holds complete addresses built from the old one.
  serverID = -1;
  mURLCache.clear();
  appID = settings.appID;
  slotsID = settings.slotsID;
  maxAnswerBytes = settings.maxAnswerBytes;
  bounds = AmountBounds{settings.maxCoins, settings.maxCount, settings.maxWinTimesBet};
  contactEmail = settings.contactEmail;
  contactURL = settings.contactURL;
  termsURL = settings.termsURL;
  privacyURL = settings.privacyURL;
}

void HVNetworkCore::ResetStatics() {
  ApplySettings(Defaults());
  requestTimeout = 10;
  connectTimeout = 5;
  instance.Reset();
  instanceID.reset();
  slotsVersion.reset();
  sessionSalt.reset();
  sessionExists = deviceAuthed = playerAuthed = pendingRequest = false;
  pendingRequest2 = deviceLoginPending = false;
  lastRequest = 0;
  restartCount = 0;
  requestID.clear();
  mURLStringBuilder.clear();
  pendingRequestOwner = 0;
  // Ids start at 1 because 0 means "no owner", both in a guard and in pendingRequestOwner.
  nextPendingOwner = 1;
}

// Copies only the plain settings. The thread and its hand-over state stay fresh, since a
// std::thread cannot be copied; the copy starts its own in Awake or at its first parse.
HVNetworkCore::HVNetworkCore(const HVNetworkCore& other)
    : HVComponent(other),
      online(other.online),
      canTalk(other.canTalk),
      deviceHash(other.deviceHash),
      updateBalance(other.updateBalance),
      tokenKey(other.tokenKey) {}

// Covers a component destroyed without OnDestroy: destroying a std::thread that is still joinable
// ends the program. After an earlier stop this does nothing.
HVNetworkCore::~HVNetworkCore() { StopSideThread(); }

// ---- life --------------------------------------------------------------------

void HVNetworkCore::Awake() {
  InitSideThread();
  // The engine stand-in runs every frame it is ticked and never sleeps the
  // screen, so the frame-rate and screen-sleep requests have nothing to set.
  HVComponent::Awake();
  instance = this;
  // A post of the previous scene that never finished must not block this one.
  pendingRequest = false;
  // With no owner set, a guard left over from the previous scene finds a different id when it
  // releases and cannot lower a newer post's flag.
  pendingRequestOwner = 0;
  if (playerServices.RegisterHandlers) playerServices.RegisterHandlers();
  // Captures no component and looks up the current one for each entry, so the hook stays valid
  // after this one is gone; entries that come while there is none are dropped.
  serverLog = [](const std::string& entry, const std::string& subject) {
    if (Current()) HVSingleton::DoCoroutine(SendLog(entry, subject));
  };
}

void HVNetworkCore::OnDestroy() {
  StopSideThread();
  HVComponent::OnDestroy();
}

HVNetworkCore* HVNetworkCore::Current() {
  HVNetworkCore* current = instance.Get();
  return HVComponentExtensions::isNull(current) ? nullptr : current;
}

bool HVNetworkCore::CurrentMayTalk() {
  const HVNetworkCore* current = Current();
  return current && current->online && current->canTalk;
}

std::int64_t HVNetworkCore::NowTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // One tick is 100 nanoseconds, so a second counts 10,000,000, measured from the epoch of
  // UtcNow's clock.
  return std::chrono::duration_cast<Ticks>(platform::Time::UtcNow().time_since_epoch()).count();
}

// ---- addresses ---------------------------------------------------------------------

std::string HVNetworkCore::ServerURL() {
  if (serverList.empty()) return {};
  // An index outside the list, such as the initial -1, is set to 0 and stays so. ServerIPAddress
  // does the same, which keeps address and IP from the same entry.
  if (serverID < 0 || serverID >= static_cast<std::int32_t>(serverList.size())) serverID = 0;
  return serverList[static_cast<std::size_t>(serverID)].url;
}

std::optional<std::string> HVNetworkCore::ServerIPAddress() {
  if (serverList.empty()) return std::nullopt;
  if (serverID < 0 || serverID >= static_cast<std::int32_t>(serverList.size())) serverID = 0;
  return serverList[static_cast<std::size_t>(serverID)].ip;
}

URLPair HVNetworkCore::BuildURL(const std::string& path) {
  // Results are kept by path alone, so whoever changes serverList or serverID must clear mURLCache
  // too, or known paths keep the old server.
  if (auto it = mURLCache.find(path); it != mURLCache.end()) return it->second;
  mURLStringBuilder.clear();
  mURLStringBuilder.append(ServerURL());
  // Exactly one "/" between the two, whichever side brings it.
  std::string_view rest = path;
  // "base/" with "/a" and "base" with "a" both give "base/a". With an empty base the path is taken
  // as it stands.
  const bool baseSlash = !mURLStringBuilder.empty() && mURLStringBuilder.back() == '/';
  if (baseSlash)
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  else if (!mURLStringBuilder.empty() && !rest.empty() && rest.front() != '/')
    mURLStringBuilder.push_back('/');
  mURLStringBuilder.append(rest);
  URLPair pair{mURLStringBuilder, ServerIPAddress()};
  mURLCache.emplace(path, pair);
  return pair;
}

void HVNetworkCore::ParseRequestID(std::string_view, const httpMeta& meta) {
  // An answer without a next id keeps the current one, which the next post then sends again.
  if (meta.next_request_id && !meta.next_request_id->empty()) requestID = *meta.next_request_id;
}

// ---- transport helpers --------------------------------------------------------------

void HVNetworkCore::AddAcknowledgements(Form& form) {
  // Creates the form only when there is something to acknowledge. As Exchange posts whenever it
  // has a form, an acknowledgement turns a plain get into a post, while a null form with nothing
  // to add stays a get.
  auto ensure = [&form]() -> platform::Form& {
    if (!form) form = std::make_shared<platform::Form>();
    return *form;
  };
  if (playerServices.BuildMessageString) {
    const std::string read = playerServices.BuildMessageString();
    if (!read.empty()) ensure().Add("player_messages_read", read);
  }
  if (playerServices.SystemMessagesViewed) {
    const std::int64_t system = playerServices.SystemMessagesViewed();
    // Zero is a value to report; only a negative number means there is none.
    if (system >= 0) ensure().Add("system_message_read", std::to_string(system));
  }
  if (!HVGameEvents::eventsViewed.empty()) {
    // The string is built before the lists are emptied; from then on the form alone carries these
    // events.
    ensure().Add("game_events_processed", HVGameEvents::BuildEventsString());
    HVGameEvents::eventsViewed.clear();
    HVGameEvents::eventQueue.clear();
  }
}

void HVNetworkCore::PendingRequestGuard::Take() {
  id_ = nextPendingOwner++;
  pendingRequestOwner = id_;
  pendingRequest = true;
}

void HVNetworkCore::PendingRequestGuard::Release() {
  // Releases only what this guard still owns. If guard 1 takes and guard 2 takes after it, the
  // owner is 2, so guard 1's release leaves the flag up until guard 2 lets go. Zeroing the id
  // makes a second release harmless.
  if (id_ != 0 && pendingRequestOwner == id_) {
    pendingRequest = false;
    pendingRequestOwner = 0;
  }
  id_ = 0;
}

// ---- exchange ---------------------------------------------------------------------

platform::Task HVNetworkCore::Exchange(URLPair url, Form form, Parser parser, bool hasStats,
                                       std::function<void()> beforeStats, TextCallback unhandledError, float forceDelay,
                                       std::shared_ptr<bool> delivered) {
  if (!CurrentMayTalk()) co_return;
  co_await WaitForConnection();
  const bool post = form != nullptr;
  // Read after the connection wait, so an id stored meanwhile is used, and added outside the loop,
  // so every retry carries the same id.
  if (post) form->Add("request_id", requestID);
  int attempt = 0;
  while (attempt <= maxRetries - 1) {
    if (post) AddSignedAttemptFields(*form, DateTimeToServerTime(PostTimeNow()), attempt, sessionSalt);
    auto& client = platform::HttpClient::Instance();
    std::shared_ptr<platform::HttpRequest> request =
        post ? client.Post(url.url, *form, RequestOptions(url)) : client.Get(url.url, RequestOptions(url));
    // A raw pointer: GCC 12 may destroy a closure in a co_await operand twice.
    const platform::HttpRequest* pending = request.get();
    co_await platform::While([pending] { return !pending->IsDone(); });
    if (Failed(*request)) {
      platform::LogError("No answer from the server: " + platform::Quoted(request->Error()));
      // A refused certificate will not change on a retry.
      if (request->TlsFailure()) attempt = maxRetries;
    }
    // Set after each finished attempt of a post, whether or not an answer came.
    if (post) lastRequest = NowTicks();

    if (!Failed(*request) && request->Status() == 200) {
      ReleaseNetworkIndicator();
      if (forceDelay > 0) co_await platform::Seconds(forceDelay);
      // The body moves into a shared string that the parse task holds as well, so the text lives
      // as long as the side thread may read it.
      auto text = std::make_shared<std::string>(request->TakeBody());
      request.reset();
      std::function<void()> task = [parse = parser.parse, text] { parse(*text); };
      co_await ExecuteOnSideThread(std::move(task));
      // No meta means the parse yielded nothing usable. The call ends with delivered still false,
      // which is how the caller can tell.
      const httpMeta* meta = parser.meta();
      if (!meta) co_return;
      // Taken before the amounts are checked, so even a refused answer moves the id on for the
      // next post.
      if (post) ParseRequestID(url.url, *meta);
      // Amounts out of reason fail the answer as a malformed text does: nothing else of it is applied.
      if (const std::optional<std::string> bad = parser.check ? parser.check() : std::nullopt) {
        platform::LogError("Answer of " + url.url + " refused: " + *bad);
        co_return;
      }
      ParseMeta(url.url, *meta, hasStats, post ? beforeStats : std::function<void()>(), form.get());
      *delivered = true;
      co_return;
    }
    // A 400 is tried again like a lost call; every other status but 200 ends the call further
    // down.
    if (Failed(*request) || request->Status() == 400) {
      ++attempt;
      if (attempt >= networkIconLimit) ShowNetworkIndicator();
      if (attempt <= maxRetries - 1) platform::LogWarning("Trying again: " + std::to_string(attempt));
      continue;
    }
    ReleaseNetworkIndicator();
    ReactToStatus(request->Status(), request->Body(), post, unhandledError);
    playerAuthed = false;
    co_return;
  }
  // Ordinary failures leave the loop with attempt equal to maxRetries, and both logins are
  // dropped. A TLS failure sets attempt to maxRetries and the increment then passes it (with 3
  // retries it ends at 4), so the login flags stay as they are.
  if (attempt == maxRetries) {
    deviceAuthed = false;
    playerAuthed = false;
  }
}

// Sorts a final status into a new login or a dialog. 503 also drops the device login, any other
// status but 401 only asks for the login, and a 401 is decided by its body text; a 401 with an
// unlisted text changes nothing here. Clearing canTalk stops later calls, because CurrentMayTalk
// refuses them.
void HVNetworkCore::ReactToStatus(int status, const std::string& body, bool post, const TextCallback& unhandledError) {
  auto relogin = [&unhandledError] {
    if (unhandledError) unhandledError("RELOGIN");
  };
  HVNetworkCore* current = Current();
  if (status == 503) {
    deviceAuthed = false;
    relogin();
    return;
  }
  if (status != 401) {
    relogin();
    return;
  }
  if (body.find("Disabled User Account") != std::string::npos || body == "Invalid User Session") {
    deviceAuthed = false;
    if (current) current->canTalk = false;
    if (playerServices.ShowAccountError) playerServices.ShowAccountError();
  } else if (post && body.find("Device Not Allowed To Login") != std::string::npos) {
    if (current) current->canTalk = false;
    std::string page;
    const std::size_t at = body.find("url:");
    // The page is what follows the one "url:" (4 characters), trimmed: "url: page " gives "page".
    // With no "url:", or more than one, it stays empty and the screen is shown without an address.
    if (at != std::string::npos && body.find("url:", at + 4) == std::string::npos) {
      page = body.substr(at + 4);
      const std::size_t first = page.find_first_not_of(" \t\r\n");
      const std::size_t last = page.find_last_not_of(" \t\r\n");
      page = first == std::string::npos ? std::string() : page.substr(first, last - first + 1);
    }
    if (current) current->StartTask(current->DelayedShowUpdateDialog(page));
  } else if (body == "Expired User Session") {
    if (current) current->StartTask(current->DelayedShowExpiredDialog(false));
  } else if (body == "Invalid Device Session") {
    deviceAuthed = false;
    relogin();
  }
}

void HVNetworkCore::ParseMeta(std::string_view url, const httpMeta& meta, bool hasStats,
                              const std::function<void()>& beforeStats, const platform::Form* form) {
  MetaHost host;
  host.form = form;
  host.component = HVComponentExtensions::isNull(this) ? nullptr : this;
  // Passed by address, so the statistics task, which first waits for the reels, can read the flag
  // as it stands then.
  host.updateBalance = &updateBalance;
  host.LoadGameOffers = [this](std::optional<BundleMap> bundles) { return LoadGameOffers(std::move(bundles)); };
  HVMetaBlock::ParseMeta(host, url, meta, hasStats, beforeStats);
}

// ---- simple exchanges -----------------------------------------------------------------

platform::Task HVNetworkCore::httpSimpleGet(URLPair url, TextCallback result, bool) {
  if (!CurrentMayTalk()) co_return;
  co_await WaitForConnection();
  for (int attempt = 0; attempt < maxRetries; ++attempt) {
    auto request = platform::HttpClient::Instance().Get(url.url, RequestOptions(url));
    // A raw pointer: GCC 12 may destroy a closure in a co_await operand twice.
    const platform::HttpRequest* pending = request.get();
    co_await platform::While([pending] { return !pending->IsDone(); });
    if (request->State() == platform::HttpState::Finished) {
      // The callback runs for 200 and 304 alone; any other answer or an error ends the task
      // without calling it.
      if ((request->Status() == 200 || request->Status() == 304) && result) result(request->TakeBody());
      co_return;
    }
    if (request->State() == platform::HttpState::Error) {
      platform::LogError("No answer from the server: " + platform::Quoted(request->Error()));
      co_return;
    }
    // A time-out (or a transfer stopped before anything came) is a lost attempt.
  }
}

platform::Task HVNetworkCore::httpSimplePost(URLPair url, Form form) {
  if (!CurrentMayTalk()) co_return;
  if (!form) form = std::make_shared<platform::Form>();
  co_await WaitForConnection();
  co_await platform::While([] { return deviceLoginPending || pendingRequest2; });
  // No suspension lies between the end of the wait and Take, so two posts waiting on the same flag
  // cannot both go ahead.
  SimplePostGuard guard;
  guard.Take();
  for (int attempt = 0; attempt < maxRetries; ++attempt) {
    AddAttemptFields(*form, DateTimeToServerTime(PostTimeNow()), attempt);
    auto request = platform::HttpClient::Instance().Post(url.url, *form, RequestOptions(url));
    // A raw pointer: GCC 12 may destroy a closure in a co_await operand twice.
    const platform::HttpRequest* pending = request.get();
    co_await platform::While([pending] { return !pending->IsDone(); });
    // Tried again only when neither an answer nor an error came: a time-out.
    if (request->State() == platform::HttpState::Finished || request->State() == platform::HttpState::Error) break;
  }
}

platform::Task HVNetworkCore::SendLog(std::string message, std::string subject) {
  auto form = std::make_shared<platform::Form>();
  form->Add("subject", subject);
  form->Add("message", message);
  const platform::TaskHandle post = HVSingleton::DoCoroutine(httpSimplePost(BuildURL("o/slots_log.php"), form));
  co_await platform::Join(post);
}

platform::Task HVNetworkCore::WaitForRequests(std::function<void()> execute) {
  co_await platform::While([] { return pendingRequest; });
  if (execute) execute();
}

platform::Task HVNetworkCore::WaitForConnection() {
  // Without a hook the connection counts as present and the wait ends at once.
  co_await platform::While([] { return playerServices.NoConnectionExists && playerServices.NoConnectionExists(); });
}

platform::Task HVNetworkCore::DelayedShowUpdateDialog(std::string url) {
  // The frame's delay lets the Exchange that started this task clear playerAuthed and end before
  // the screen opens.
  co_await platform::NextFrame();
  if (playerServices.ShowUpdateScreen) playerServices.ShowUpdateScreen(url);
}

platform::Task HVNetworkCore::DelayedShowExpiredDialog(bool loginfail) {
  co_await platform::NextFrame();
  if (playerServices.ShowExpiredSession) playerServices.ShowExpiredSession(loginfail);
}

// ---- parsing thread --------------------------------------------------------------------

void HVNetworkCore::InitSideThread() {
  if (sideThread.joinable()) return;
  // Lowered before the thread starts; left raised by an earlier stop, it would make the new thread
  // return at its first wake-up.
  stopSideThread_ = false;
  sideThread = std::thread([this] { UpdateSideThread(); });
}

void HVNetworkCore::UpdateSideThread() {
  while (true) {
    waitForTask.Wait();
    if (stopSideThread_) return;
    if (doOnSideThread) {
      // An exception leaving a thread's function would end the program, so it is kept as text for
      // ExecuteOnSideThread to log on its own side.
      try {
        doOnSideThread();
      } catch (const std::exception& e) {
        taskError = e.what();
      } catch (...) {
        taskError = "the parse task failed";
      }
      doOnSideThread = nullptr;
    }
    // Must come last: the waiting task takes 0 as leave to read taskError and store the next task,
    // which have no lock of their own.
    sideThreadState.exchange(0);
  }
}

void HVNetworkCore::StopSideThread() {
  if (!sideThread.joinable()) return;
  // Raised before the wake-up, since the thread looks at it right after waking. A parse already
  // running is finished first, and join waits for it.
  stopSideThread_ = true;
  waitForTask.Set();
  sideThread.join();
}

platform::Task HVNetworkCore::ExecuteOnSideThread(std::function<void()> task) {
  if (!sideThread.joinable()) InitSideThread();
  co_await platform::While([this] { return sideThreadState.load() > 0; });
  // Claimed directly after the wait, without suspending, so a second caller keeps waiting. The
  // task is stored before Set, while the side thread still sleeps.
  sideThreadState.exchange(1);
  doOnSideThread = std::move(task);
  waitForTask.Set();
  co_await platform::While([this] { return sideThreadState.load() > 0; });
  // A failed parse is only logged here; callers notice it by the result that is lacking. The text
  // is cleared so the next task does not report it again.
  if (taskError) {
    platform::LogError(*taskError);
    taskError.reset();
  }
}

std::string HVNetworkCore::SafeParseError(std::string error) {
  // The reader quotes the text it read last; an answer may hold keys.
  if (const std::size_t cut = error.find("; last read"); cut != std::string::npos) error.resize(cut);
  return platform::Quoted(error);
}

// Accepts 1 to kMaxSaltLength characters from 0x21 to 0x7e, so blanks and control characters fail.
// Bytes from 0x80 up fail whether char is signed (negative, below the blank) or unsigned (past
// 0x7e).
bool HVNetworkCore::IsUsableSalt(std::string_view salt) {
  return !salt.empty() && salt.size() <= kMaxSaltLength &&
         std::all_of(salt.begin(), salt.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// ---- slots ---------------------------------------------------------------------------------

platform::Task HVNetworkCore::LoadGameOffers(std::optional<BundleMap>) { co_return; }

platform::Task HVNetworkCore::RetrieveUserData() { co_return; }

}  // namespace HVEngine::Network
