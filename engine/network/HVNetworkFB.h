#pragma once
// Level 5 of the network component chain: the social network's login. The
// SDK starts once per run and the start-up waits for it; a social login hands
// the SDK's access token to the game server, which links the player's account
// and answers with a login key; a logout unlinks; an account reset logs the
// device in as a new player. The token is a secret: never logged.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/network/HVNetworkIAP.h"
#include "platform/sdk/SocialNetwork.h"

namespace HVEngine::Network {

class HVNetworkFB : public HVNetworkIAP {
  HV_COMPONENT(HVNetworkFB, HVNetworkIAP)

 public:
  /// Read permissions asked for at social login.
  static inline std::vector<std::string> fb_permissions{"email", "user_friends"};
  /// The token of the last SDK login until the server has accepted it.
  static inline std::optional<std::string> pendingFBToken;
  /// The SDK has finished its initialisation in this run.
  static inline bool fbInitialized = false;
  /// How long the start-up waits for the SDK before it goes on without it, seconds.
  static inline double sdkInitTimeout = 10;

  /// The newsletter choice of the social login under way.
  bool joinNewsletter = false;

  void CustomStart() override;
  platform::Task CustomInit() override;
  platform::Task AttemptLogin() override;

  static void InitFacebook();
  static void FBInitSucceeded();
  /// Starts the SDK login; onSuccess is not used.
  void FBLogin(bool newsletter, std::function<void()> onSuccess);
  platform::Task FBLoginCallback(platform::SocialLoginResult result);
  platform::Task PostFacebookAccessToken(std::string token, bool newsletter);
  platform::Task LogoutFacebook(std::function<void()> onSuccess);
  platform::Task DeleteAccount();
  static void ResetAvatar();

  HV_STATICS(HVNetworkFB);
};

}  // namespace HVEngine::Network
