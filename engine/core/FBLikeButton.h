#pragma once
// A like button for the social network's page: its start and its tap do
// nothing. LikesResponse has the shape of the network's likes answer; nothing
// reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace HVEngine::External {

class FBLikeButton : public platform::Component {
  HV_COMPONENT(FBLikeButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<FBLikeButton>& t) {
    t.Field("likeContainer", &FBLikeButton::likeContainer)
        .Field("likedContainer", &FBLikeButton::likedContainer)
        .Field("userID", &FBLikeButton::userID)
        .Message("OnLikeClick", &FBLikeButton::OnLikeClick);
  }

  struct LikesResponse {
    struct PlayerInfo {
      std::string id;
      std::string name;
      template <class F>
      void Fields(F&& f) {
        f("id", id);
        f("name", name);
      }
    };
    struct ResponseSummary {
      std::int32_t total_count = 0;
      template <class F>
      void Fields(F&& f) {
        f("total_count", total_count);
      }
    };
    std::vector<PlayerInfo> data;
    ResponseSummary summary;
    template <class F>
    void Fields(F&& f) {
      f("data", data);
      f("summary", summary);
    }
  };

  platform::Handle<platform::GameObject> likeContainer;
  platform::Handle<platform::GameObject> likedContainer;
  std::string userID;

  void OnLikeClick() {}

 protected:
  void Start() override {}
};

}  // namespace HVEngine::External
