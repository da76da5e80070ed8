/*
 * Picks out the jackpot messages worth a toast and fills the toast in. HandleMessage tests cheaply
 * first, with a plain text search for the active game's short name, and parses the JSON only on a
 * hit. An accepted message is kept in the statics, from which Start acknowledges it and sets the
 * labels. The winner's picture arrives later through an HTTP request that the toast owns.
 * OnDestroy drops that request and clears jackpotMsg, which lets the next message in.
 */
#include "engine/dialogs/HVJackpotWonSmall.h"

#include <string_view>

#include "engine/core/FormatExtensions.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkSettings.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

bool HVJackpotWonSmall::HandleMessage(const Network::MessageData& msg) {
  if (msg.Subject != "Jackpot Notify") return false;
  // Set until the toast is destroyed; a message arriving meanwhile is claimed but not
  // acknowledged.
  if (jackpotMsg) return true;
  const std::optional<std::string> game = Network::GameInfo::GetGameShortName(ActiveSceneName());
  // Read in place: a message passed over is tested again in every pass.
  const std::string_view text = msg.Message ? std::string_view(*msg.Message) : std::string_view();
  // A rough filter: the name may stand anywhere in the text, so the parsed fields are compared
  // again below.
  if (!game || text.find(*game) == std::string_view::npos) return true;
  JackpotEvent data;
  std::string error;
  if (!platform::ParseJson(text, data, &error)) {
    // Acknowledged, or it would be offered and logged again every frame.
    platform::LogWarning("Jackpot Notify message unreadable: " + platform::Quoted(error));
    HVPlayerMessage::MarkAsViewed(msg);
    return true;
  }
  // A message without a player id counts as another player's.
  const bool mine = data.player_id && data.player_id == currentPlayerID.Value();
  if (mine || (data.game_name != game && data.name != "Platinum")) return true;
  // Stored before the toast is made, because its Start reads both.
  evtData = data;
  jackpotMsg = msg;
  GetInstance<HVJackpotWonSmall>(true, true);
  return true;
}

std::string HVJackpotWonSmall::PictureURL(const std::string& fbID) {
  std::string address = Network::HVNetworkSettings::Current().socialPictureURL;
  // Adds the slash only where it is missing: "pics" and "pics/" with id "42" both give "pics/42"
  // followed by the query. An empty setting stays empty.
  if (!address.empty() && address.back() != '/') address += '/';
  return address + fbID + kPictureQuery;
}

void HVJackpotWonSmall::Start() {
  if (jackpotMsg) {
    HVPlayerMessage::MarkAsViewed(*jackpotMsg);
    const JackpotEvent data = evtData.value_or(JackpotEvent{});
    if (amount) amount->SetText(FormatExtensions::FormatNumber(data.coins));
    if (playerName) playerName->SetText(data.player_name.value_or(std::string()));
    // The child is found by the jackpot's name; a name without a matching child activates nothing.
    if (jackpotContainer && data.name)
      if (platform::GameObject* child = jackpotContainer->FindChild(*data.name)) child->SetActive(true);
    if (data.fb_id && !data.fb_id->empty()) DownloadPhoto(*data.fb_id);
  }
  DelayedRelease(kLifetime);
}

// The names "." and ".." consist of allowed characters but would change the path, so they are
// excluded separately. A refused id costs only the picture; the rest of the toast is shown as
// usual.
void HVJackpotWonSmall::DownloadPhoto(const std::string& fbID) {
  // Ids go into a path: only those that cannot change what it names.
  const bool plain = fbID.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-.") ==
                         std::string::npos &&
                     fbID != "." && fbID != "..";
  if (!plain) {
    platform::LogWarning("Jackpot toast: the winner's social id is no plain id; no picture");
    return;
  }
  const platform::Handle<HVJackpotWonSmall> self(this);
  // Kept in a member so that the download lasts as long as the toast and OnDestroy can end it.
  photoRequest_ = platform::HttpClient::Instance().Get(
      PictureURL(fbID), platform::HttpOptions{}, [self](platform::HttpRequest& request) {
        // The request belongs to the toast: a toast that is gone has dropped it, so this one is live.
        HVJackpotWonSmall* toast = self.Get();
        if (!toast) return;
        // A finished request can still carry an error status: 404 is refused here, while a 200
        // must also decode as an image.
        const bool ok = request.State() == platform::HttpState::Finished && request.Status() < 400;
        auto picture = std::make_unique<platform::Texture2D>(0, 0);
        if (!ok || !picture->LoadImage(request.Body())) {
          platform::LogWarning("Jackpot toast: no picture of the winner (" +
                               (ok ? std::string("not a PNG") : "status " + std::to_string(request.Status())) + ")");
          return;
        }
        picture->SetName("jackpot winner");
        // The toast takes ownership first, since the widget is handed only a raw pointer.
        toast->photo_ = std::move(picture);
        if (platform::TextureWidget* widget = toast->playerPhoto.Get()) widget->SetMainTexture(toast->photo_.get());
      });
}

void HVJackpotWonSmall::OnDestroy() {
  // Abandons a download still under way: its picture never lands on a toast that is gone.
  photoRequest_.reset();
  // The texture is freed with the toast, so a widget still showing it would keep a dangling
  // pointer. A widget that has since been given another texture is left as it is.
  if (platform::TextureWidget* widget = playerPhoto.Get(); widget && photo_ && widget->MainTexture() == photo_.get())
    widget->SetMainTexture(nullptr);
  jackpotMsg.reset();
  HVComponent::OnDestroy();
}

void HVJackpotWonSmall::ResetStatics() {
  jackpotMsg.reset();
  evtData.reset();
}

}  // namespace HVEngine::Dialogs
