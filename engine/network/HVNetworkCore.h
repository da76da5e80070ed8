#pragma once
// The first level of the scene's network component: the request transport
// (one post in flight, login check, acknowledgements, restart after a new
// login), the HTTP exchange (signed posts, five attempts, status reactions),
// the answer-parsing thread, the meta block of every answer, and the device
// and player logins (their bodies live in HVNetworkCoreLogin.cpp).
//
// Everything not per scene is static and outlives scene switches. All of it
// runs on the main thread as frame tasks, except the parsing of answer texts.
// Forms, salts, keys and tokens never reach the log.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/AnswerChecks.h"
#include "engine/network/AutoResetEvent.h"
#include "engine/network/PostFields.h"
#include "engine/network/ServerConfig.h"
#include "engine/network/URLPair.h"
#include "engine/network/httpResponse.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"
#include "platform/data/Json.h"
#include "platform/net/Form.h"

namespace HVEngine::Network {

struct HVNetworkSettings;

class HVNetworkCore : public HVComponent {
  HV_COMPONENT(HVNetworkCore, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVNetworkCore>& t) { t.Field("online", &HVNetworkCore::online); }

  using ServerConfigResponse = Network::ServerConfigResponse;
  using ServerConfig = Network::ServerConfig;
  using Form = std::shared_ptr<platform::Form>;
  using TextCallback = std::function<void(std::string)>;

  // ---- constants and settings ---------------------------------------------------
  /// Seconds a request may take in all; settable so tests need not wait it out.
  static inline double requestTimeout = 10;
  /// Seconds the connection may take.
  static inline double connectTimeout = 5;
  /// Bytes an answer may have; a longer one fails its attempt. A setting.
  static inline std::size_t maxAnswerBytes = 4 * 1024 * 1024;
  /// Bounds no game can reach (settings, see HVNetworkSettings): coins of a
  /// win or balance, free games, and an open gamble in total bets.
  static inline AmountBounds bounds{};
  /// Longest session salt taken from a server, in characters.
  static constexpr std::size_t kMaxSaltLength = 256;
  /// Seconds of unscaled engine time before a call restarts after "RELOGIN":
  /// the first pause, doubled at each further restart of the call up to the most.
  static constexpr double kFirstRestartPause = 1;
  static constexpr double kMaxRestartPause = 30;
  static constexpr int maxRetries = 5;
  /// Failed attempts of one exchange from which the network indicator shows.
  static constexpr int networkIconLimit = 3;
  /// The client application key (64 lower-case hex); a setting, see ApplySettings.
  static std::string appID;
  static inline std::string slotsID = "207";
  static std::string contactEmail, contactURL, termsURL, privacyURL;

  /// Takes the connection settings of the run: server-config address, the
  /// built-in server, application key and id, contact pages. Resets the
  /// server choice and the address cache.
  static void ApplySettings(const HVNetworkSettings& settings);

  // ---- statics (one copy for the process) ----------------------------------------
  static URLPair serverConfigURL;
  static std::vector<URLPair> serverList;
  /// The network component created last: the current scene's.
  static inline platform::Handle<HVNetworkCore> instance;
  static inline std::optional<std::string> instanceID;
  static inline std::optional<std::string> slotsVersion;
  /// The device session salt; prefixes every post hash. A secret.
  static inline std::optional<std::string> sessionSalt;
  static inline bool sessionExists = false;
  static inline bool deviceAuthed = false;
  static inline bool playerAuthed = false;
  /// A transport post is in flight.
  static inline bool pendingRequest = false;
  /// 100-ns ticks (NowTicks) at the end of the last post attempt.
  static inline std::int64_t lastRequest = 0;
  static inline std::int32_t serverID = -1;
  /// The request id to send with the next signed post.
  static inline std::string requestID;
  /// A simple post is in flight.
  static inline bool pendingRequest2 = false;
  static inline bool deviceLoginPending = false;
  static inline std::string mURLStringBuilder;
  static inline std::map<std::string, URLPair> mURLCache;
  /// Calls restarted after "RELOGIN" in this run.
  static inline int restartCount = 0;

  // ---- instance fields ----------------------------------------------------------
  /// False: the scene plays without a server.
  bool online = true;
  /// False once the server disabled the account or refused the device.
  bool canTalk = true;
  /// Device password of the last device login. A secret.
  std::optional<std::string> deviceHash;
  /// Answers overwrite the balance only while set.
  bool updateBalance = true;
  /// The login key received last. A secret.
  std::string tokenKey;
  bool checkingPlayer = false;
  bool loggingIn = false;

  // Answer-parsing thread.
  std::thread sideThread;
  std::function<void()> doOnSideThread;
  std::atomic<std::int64_t> sideThreadState{0};  ///< 0 idle, 1 a task handed over or running
  AutoResetEvent waitForTask;
  std::optional<std::string> taskError;

  HVNetworkCore() = default;
  /// A copy keeps the scene fields and gets its own, not yet started, parsing thread.
  HVNetworkCore(const HVNetworkCore& other);
  ~HVNetworkCore() override;

  // ---- addresses -------------------------------------------------------------------
  /// url of serverList[serverID]; a negative serverID is first set to 0.
  static std::string ServerURL();
  static std::optional<std::string> ServerIPAddress();
  /// ServerURL and path joined by exactly one "/", cached by path until the server changes.
  static URLPair BuildURL(const std::string& path);
  /// Has no effect.
  static void ForceTestServer(const std::string& server) {}

  /// The current component, when one lives.
  static HVNetworkCore* Current();
  static HVNetworkCore* Instance() { return Current(); }
  /// The current component exists, is online and may talk.
  static bool CurrentMayTalk();
  /// Ticks of 100 ns of the engine's UTC clock since 1970: what lastRequest holds.
  static std::int64_t NowTicks();

  // ---- post fields and signing ---------------------------------------------------------
  static std::string BuildPostString(const platform::Form& form) { return Network::BuildPostString(form); }
  /// SHA-256 of sessionSalt followed by s.
  static std::string BuildPostHash(std::string_view s) { return Network::BuildPostHash(sessionSalt, s); }
  static std::string ComputeHash(std::string_view input, HashAlgorithm algorithm) {
    return Network::ComputeHash(input, algorithm);
  }
  /// A non-empty "next_request_id" becomes requestID.
  static void ParseRequestID(std::string_view url, const httpMeta& meta);

  // ---- request transport -------------------------------------------------------------
  /// One server call after login. T is the answer's data record; a null form
  /// makes a get (acknowledgements may turn it into a post). A restart after
  /// "RELOGIN" runs inside this task, so the caller gets its outcome.
  template <class T>
  platform::Task TalkToServer(std::string url, Form form, std::string errorMsg, std::function<void(T)> result,
                              std::function<void()> onSuccess, TextCallback onFailure,
                              std::function<void()> beforeStats, float forceDelay);
  /// A game call (spin, feature spin, gamble turn, pick): like TalkToServer,
  /// but once it may have reached the server it is never posted again as a
  /// new call. Where TalkToServer would start it again after "RELOGIN" or
  /// report "null response" (no answer, or one that did not read or was
  /// refused), it calls `lost` instead and nothing else: the server may hold
  /// the call's outcome, which only the game's session start can tell. The
  /// exchange's own attempts (same request id, answered once) still run.
  template <class T>
  platform::Task TalkToServerOnce(std::string url, Form form, std::string errorMsg, std::function<void(T)> result,
                                  std::function<void()> onSuccess, TextCallback onFailure,
                                  std::function<void()> beforeStats, std::function<void()> lost);
  template <class T>
  static void CheckResponse(const httpResponse<T>& response, const std::function<void(T)>& result,
                            const std::function<void()>& onSuccess, const TextCallback& onFailure);

  // ---- HTTP exchange -----------------------------------------------------------------
  /// Signed post; T is the whole envelope (httpResponse<...>).
  template <class T>
  platform::Task httpPost(URLPair url, Form form, std::function<void(T)> result, bool hasStats,
                          std::function<void()> beforeStats, TextCallback unhandledError, float forceDelay);
  template <class T>
  platform::Task httpGet(URLPair url, std::function<void(T)> result, bool hasStats, TextCallback unhandledError,
                         float forceDelay);
  /// Get without login, signature or meta block; result gets the text of a 200 or 304.
  static platform::Task httpSimpleGet(URLPair url, TextCallback result, bool withCredentials = false);
  /// Post without login, request id, hash or meta block; no result.
  static platform::Task httpSimplePost(URLPair url, Form form);
  /// Posts a log entry to "o/slots_log.php" from the persistent host.
  static platform::Task SendLog(std::string message, std::string subject);
  /// Waits while a transport post is in flight, then runs execute.
  static platform::Task WaitForRequests(std::function<void()> execute);
  /// Waits while the no-connection dialog exists.
  static platform::Task WaitForConnection();
  platform::Task DelayedShowUpdateDialog(std::string url);
  platform::Task DelayedShowExpiredDialog(bool loginfail);

  /// Applies the meta block of an answer (see HVMetaBlock); `form`: the answered post's.
  void ParseMeta(std::string_view url, const httpMeta& meta, bool hasStats, const std::function<void()>& beforeStats,
                 const platform::Form* form = nullptr);

  // ---- answer-parsing thread ------------------------------------------------------------
  void InitSideThread();
  void UpdateSideThread();
  /// Runs task on the parsing thread and ends when it is done; its exception's
  /// message is logged here.
  platform::Task ExecuteOnSideThread(std::function<void()> task);

  // ---- server selection and logins (HVNetworkCoreLogin.cpp) -------------------------------
  /// Orders the list by a random number in [0, 1) per entry.
  static void ShuffleServers(std::vector<URLPair>& list);
  platform::Task GetServerConfig();
  platform::Task GetSessionSalt();
  platform::Task PostDeviceLogin();
  platform::Task LoginDevice();
  platform::Task CheckPlayer();
  platform::Task LoginUserKey(std::string tokenkey, std::function<void()> onSuccess, std::function<void()> onFailure,
                              bool forced, bool logout);
  platform::Task ForceKeyLogin();
  platform::Task AnonymousLogin(std::function<void()> onSuccess);
  void CheckPrefsReset();
  static void ResetPreferences();
  void VerifyBalance(double value);
  static std::string Encode(std::string src) { return src; }
  static std::string Decode(std::string src) { return src; }

  // ---- virtual slots of the chain ---------------------------------------------------------
  /// Slot 1: the in-game offers of a catalogue; absent and empty differ.
  virtual platform::Task LoadGameOffers(std::optional<BundleMap> allbundles);
  /// Slot 2: login with the stored key.
  virtual platform::Task AttemptLogin();
  /// Slot 3: run after every successful login.
  virtual platform::Task RetrieveUserData();

  /// Settings back to their defaults, the session and the post flags forgotten.
  HV_STATICS(HVNetworkCore);

 protected:
  /// Lowers pendingRequest when the post that raised it ends or is destroyed,
  /// unless a newer owner took the flag meanwhile.
  class PendingRequestGuard {
   public:
    PendingRequestGuard() = default;
    PendingRequestGuard(const PendingRequestGuard&) = delete;
    PendingRequestGuard& operator=(const PendingRequestGuard&) = delete;
    ~PendingRequestGuard() { Release(); }
    void Take();
    void Release();

   private:
    std::uint64_t id_ = 0;
  };
  static inline std::uint64_t pendingRequestOwner = 0;
  static inline std::uint64_t nextPendingOwner = 1;
  void Awake() override;
  void OnDestroy() override;

 private:
  /// What an exchange needs of its answer type.
  struct Parser {
    std::function<void(const std::string& text)> parse;  ///< parsing thread; throws when the text does not fit
    std::function<const httpMeta*()> meta;               ///< null while nothing was parsed
    /// Main thread, after the parse: null when the amounts are within reason, else why not.
    std::function<std::optional<std::string>()> check;
  };
  /// TalkToServer, and with `once` TalkToServerOnce.
  template <class T>
  platform::Task Talk(std::string url, Form form, std::string errorMsg, std::function<void(T)> result,
                      std::function<void()> onSuccess, TextCallback onFailure, std::function<void()> beforeStats,
                      float forceDelay, bool once, std::function<void()> lost);
  template <class T>
  static Parser MakeParser(const std::shared_ptr<std::optional<T>>& holder, const std::string& url);
  /// The exchange of httpPost (form set) and httpGet; *delivered when an answer is held.
  platform::Task Exchange(URLPair url, Form form, Parser parser, bool hasStats, std::function<void()> beforeStats,
                          TextCallback unhandledError, float forceDelay, std::shared_ptr<bool> delivered);
  static void ReactToStatus(int status, const std::string& body, bool post, const TextCallback& unhandledError);
  /// Step 5 of the transport: the acknowledgements, creating the form when one is due.
  static void AddAcknowledgements(Form& form);
  /// A parse error fit for the log: without the text the reader read last
  /// (an answer may hold keys), quoted (it may hold the server's text).
  static std::string SafeParseError(std::string error);
  /// A salt is a short printable text without blanks.
  static bool IsUsableSalt(std::string_view salt);
  void StopSideThread();


  std::atomic<bool> stopSideThread_{false};
};

// ---- templates --------------------------------------------------------------------

template <class T>
HVNetworkCore::Parser HVNetworkCore::MakeParser(const std::shared_ptr<std::optional<T>>& holder,
                                                const std::string& url) {
  Parser p;
  p.parse = [holder, url](const std::string& text) {
    T value;
    std::string error;
    if (!platform::ParseJson(text, value, &error))
      throw std::runtime_error("Answer of " + url + " does not parse: " + SafeParseError(std::move(error)));
    *holder = std::move(value);
  };
  p.meta = [holder]() -> const httpMeta* { return *holder ? &(*holder)->meta : nullptr; };
  p.check = [holder]() -> std::optional<std::string> {
    return *holder ? AnswerProblem(**holder, bounds) : std::nullopt;
  };
  return p;
}

template <class T>
platform::Task HVNetworkCore::httpPost(URLPair url, Form form, std::function<void(T)> result, bool hasStats,
                                       std::function<void()> beforeStats, TextCallback unhandledError,
                                       float forceDelay) {
  if (!form) form = std::make_shared<platform::Form>();
  auto holder = std::make_shared<std::optional<T>>();
  auto delivered = std::make_shared<bool>(false);
  Parser parser = MakeParser<T>(holder, url.url);
  co_await Exchange(std::move(url), form, std::move(parser), hasStats, std::move(beforeStats),
                    std::move(unhandledError), forceDelay, delivered);
  if (*delivered && *holder && result) result(std::move(**holder));
}

template <class T>
platform::Task HVNetworkCore::httpGet(URLPair url, std::function<void(T)> result, bool hasStats,
                                      TextCallback unhandledError, float forceDelay) {
  auto holder = std::make_shared<std::optional<T>>();
  auto delivered = std::make_shared<bool>(false);
  Parser parser = MakeParser<T>(holder, url.url);
  co_await Exchange(std::move(url), nullptr, std::move(parser), hasStats, nullptr, std::move(unhandledError),
                    forceDelay, delivered);
  if (*delivered && *holder && result) result(std::move(**holder));
}

template <class T>
void HVNetworkCore::CheckResponse(const httpResponse<T>& response, const std::function<void(T)>& result,
                                  const std::function<void()>& onSuccess, const TextCallback& onFailure) {
  if (response.meta.IsOk()) {
    if (result) result(response.data ? *response.data : T{});
    if (onSuccess) onSuccess();
  } else if (onFailure) {
    onFailure(response.meta.status_reason.value_or(std::string()));
  }
}

template <class T>
platform::Task HVNetworkCore::TalkToServer(std::string url, Form form, std::string errorMsg,
                                           std::function<void(T)> result, std::function<void()> onSuccess,
                                           TextCallback onFailure, std::function<void()> beforeStats,
                                           float forceDelay) {
  co_await Talk<T>(std::move(url), std::move(form), std::move(errorMsg), std::move(result), std::move(onSuccess),
                   std::move(onFailure), std::move(beforeStats), forceDelay, false, nullptr);
}

template <class T>
platform::Task HVNetworkCore::TalkToServerOnce(std::string url, Form form, std::string errorMsg,
                                               std::function<void(T)> result, std::function<void()> onSuccess,
                                               TextCallback onFailure, std::function<void()> beforeStats,
                                               std::function<void()> lost) {
  co_await Talk<T>(std::move(url), std::move(form), std::move(errorMsg), std::move(result), std::move(onSuccess),
                   std::move(onFailure), std::move(beforeStats), 0, true, std::move(lost));
}

template <class T>
platform::Task HVNetworkCore::Talk(std::string url, Form form, std::string errorMsg, std::function<void(T)> result,
                                   std::function<void()> onSuccess, TextCallback onFailure,
                                   std::function<void()> beforeStats, float forceDelay, bool once,
                                   std::function<void()> lost) {
  double restartPause = kFirstRestartPause;
  while (true) {
    if (!CurrentMayTalk() || url.empty()) co_return;
    co_await platform::While([] { return pendingRequest; });
    co_await CheckPlayer();
    if (!playerAuthed) {
      if (onFailure) onFailure("player not authed");
      co_return;
    }
    AddAcknowledgements(form);
    const bool post = form != nullptr;
    PendingRequestGuard pending;
    if (post) {
      form->Add("tracking_client_state", CurrentClientState);
      co_await platform::While([] { return pendingRequest; });
      pending.Take();
    }
    auto answer = std::make_shared<std::optional<httpResponse<T>>>();
    auto errorCode = std::make_shared<std::optional<std::string>>();
    std::function<void(httpResponse<T>)> hold = [answer](httpResponse<T> r) { *answer = std::move(r); };
    TextCallback holdError = [errorCode](std::string code) { *errorCode = std::move(code); };
    URLPair address = BuildURL(url);
    if (post)
      co_await httpPost<httpResponse<T>>(std::move(address), form, std::move(hold), true, beforeStats,
                                         std::move(holdError), forceDelay);
    else
      co_await httpGet<httpResponse<T>>(std::move(address), std::move(hold), true, std::move(holdError), forceDelay);

    if (*answer) {
      pending.Release();
      co_await CheckPlayer();
      if (playerAuthed)
        CheckResponse<T>(**answer, result, onSuccess, onFailure);
      else if (onFailure)
        onFailure("player not authed");
      co_return;
    }
    pending.Release();
    if (once) {
      // The server may have played the call; posting it again would play it twice.
      platform::LogWarning("The answer of " + url + " was lost after it may have reached the server; it is not sent again");
      if (!*errorCode || **errorCode != "RELOGIN") {
        deviceAuthed = false;
        playerAuthed = false;
      }
      if (lost) lost();
      co_return;
    }
    if (*errorCode && **errorCode == "RELOGIN") {
      // The same call again after a fresh login check, every field kept; the
      // growing pause keeps a server that keeps asking from a login storm.
      forceDelay = 0;
      ++restartCount;
      platform::LogWarning("Call " + url + " restarts after a new login in " +
                           std::to_string(static_cast<int>(restartPause)) + " s (restart " +
                           std::to_string(restartCount) + " of the run)");
      co_await platform::RealSeconds(restartPause);
      restartPause = std::min(restartPause * 2, kMaxRestartPause);
      continue;
    }
    if (!errorMsg.empty()) platform::LogWarning(errorMsg);
    if (onFailure) onFailure("null response");
    deviceAuthed = false;
    playerAuthed = false;
    co_return;
  }
}

}  // namespace HVEngine::Network
