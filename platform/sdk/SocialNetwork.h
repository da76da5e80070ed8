#pragma once
// The port to the social network's SDK: its analytics event log, its
// app-request and share-link dialogs and its login (initialisation, login with read
// permissions, the access token, logout, the app id). The app talks only to
// SocialNetwork::Current(); the headless build and the tests put a
// FakeSocialNetwork there, which records and is answered by the test.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// Event parameters in the order they are sent.
using AppEventParameters = std::vector<std::pair<std::string, std::string>>;

struct AppEvent {
  std::string name;
  std::optional<double> valueToSum;
  AppEventParameters parameters;
};

/// What the app-request dialog is opened with; unset parts are not sent.
struct AppRequestOptions {
  std::string message;
  std::vector<std::string> to;
  std::vector<std::string> filters;
  std::vector<std::string> excludeIds;
  std::optional<int> maxRecipients;
  std::optional<std::string> data;
  std::optional<std::string> title;
};

struct AppRequestResult {
  bool cancelled = false;
  std::string error;  ///< empty on success
  std::string requestId;
  std::vector<std::string> to;
};

/// What the share-link dialog is opened with; unset parts are not passed.
struct ShareLinkContent {
  std::optional<std::string> contentURL;  ///< an absolute URI
  std::optional<std::string> title;
  std::optional<std::string> description;
  bool operator==(const ShareLinkContent&) const = default;
};

/// The end of a login dialog: an error text, or none (then the SDK tells
/// whether a user is logged in; a cancelled dialog leaves none).
struct SocialLoginResult {
  std::string error;  ///< empty unless the login failed
  bool cancelled = false;
};

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                           const AppEventParameters& parameters) = 0;
  /// Opens the dialog; `done` runs once with its result.
  virtual void AppRequest(const AppRequestOptions& options, std::function<void(const AppRequestResult&)> done) = 0;
  /// Opens the share-link dialog; its outcome is not reported.
  virtual void ShareLink(const ShareLinkContent& content) = 0;

  /// Starts the SDK; `onInitComplete` runs once it is ready, `onHideApp` when
  /// the SDK covers or uncovers the app (true: the app is shown again).
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) = 0;
  virtual bool IsInitialized() const = 0;
  /// Asks for the link the app was installed or opened through; no answer is used.
  virtual void FetchDeferredAppLinkData() = 0;
  /// Opens the login dialog; `done` runs once with its end.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const SocialLoginResult&)> done) = 0;
  virtual bool IsLoggedIn() const = 0;
  /// The current access token's text; none while no user is logged in. Secret:
  /// never logged.
  virtual std::optional<std::string> AccessToken() const = 0;
  virtual void LogOut() = 0;
  /// The SDK's application id.
  virtual std::string AppId() const = 0;

  /// The SDK in use; a FakeSocialNetwork until one is set.
  static SocialNetwork& Current();
  static void SetCurrent(std::unique_ptr<SocialNetwork> sdk);
};

/// Records events and requests; tests answer requests with Respond and
/// logins with RespondLogin.
class FakeSocialNetwork : public SocialNetwork {
 public:
  struct Request {
    AppRequestOptions options;
    std::function<void(const AppRequestResult&)> done;
    bool answered = false;
  };
  struct LoginRequest {
    std::vector<std::string> permissions;
    std::function<void(const SocialLoginResult&)> done;
    bool answered = false;
  };
  /// The latest events kept; older ones are dropped.
  static constexpr std::size_t kEventCapacity = 4096;

  /// Puts a new fake in place and returns it.
  static FakeSocialNetwork& Install();

  void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                   const AppEventParameters& parameters) override;
  void AppRequest(const AppRequestOptions& options, std::function<void(const AppRequestResult&)> done) override;
  /// Answers request `index` once; false when there is none or it was answered.
  bool Respond(std::size_t index, const AppRequestResult& result);
  void ShareLink(const ShareLinkContent& content) override { shares.push_back(content); }

  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) override;
  bool IsInitialized() const override { return initialised; }
  void FetchDeferredAppLinkData() override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const SocialLoginResult&)> done) override;
  bool IsLoggedIn() const override { return token.has_value(); }
  std::optional<std::string> AccessToken() const override { return token; }
  void LogOut() override;
  std::string AppId() const override { return appId; }

  /// Ends a held initialisation; false when none is waiting.
  bool CompleteInit();
  /// Ends login `index` once: with `userToken` the user is logged in with that
  /// token; an error or no token leaves nobody logged in.
  bool RespondLogin(std::size_t index, const SocialLoginResult& result,
                    std::optional<std::string> userToken = std::nullopt);

  std::vector<AppEvent> events;
  std::vector<Request> requests;
  std::vector<ShareLinkContent> shares;

  // Login script and record.
  bool holdInit = false;  ///< true: Init waits for CompleteInit; false: it completes at once
  std::string appId = "fake-social-app";
  std::vector<LoginRequest> logins;
  std::vector<std::string> calls;  ///< "Init", "FetchDeferredAppLinkData", "LogIn", "LogOut" in order
  std::optional<std::string> token;
  bool initialised = false;
  std::function<void()> pendingInit;

 private:
  /// Dropped records whose storage the next events take over: a long run records without allocating.
  std::vector<AppEvent> spare_;
};

}  // namespace platform
