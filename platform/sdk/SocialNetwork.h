#pragma once
// The port to the social network's SDK: its analytics event log and its
// app-request dialog. The app talks only to SocialNetwork::Current(); the
// headless build and the tests put a FakeSocialNetwork there, which records.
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

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                           const AppEventParameters& parameters) = 0;
  /// Opens the dialog; `done` runs once with its result.
  virtual void AppRequest(const AppRequestOptions& options, std::function<void(const AppRequestResult&)> done) = 0;

  /// The SDK in use; a FakeSocialNetwork until one is set.
  static SocialNetwork& Current();
  static void SetCurrent(std::unique_ptr<SocialNetwork> sdk);
};

/// Records events and requests; tests answer requests with Respond.
class FakeSocialNetwork : public SocialNetwork {
 public:
  struct Request {
    AppRequestOptions options;
    std::function<void(const AppRequestResult&)> done;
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

  std::vector<AppEvent> events;
  std::vector<Request> requests;
};

}  // namespace platform
