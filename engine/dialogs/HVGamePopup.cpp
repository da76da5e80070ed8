/*
 * Copies the editor-set keys and texts into the chooser's child objects, found by path, the first
 * time it is activated. The helpers treat gaps differently: a missing game tile is logged, while a
 * missing label or meter is skipped silently.
 */
#include "engine/dialogs/HVGamePopup.h"

#include "engine/dialogs/GameLaunchers.h"
#include "engine/ui/HVJackpotCredits.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {
namespace {
void SetKey(platform::GameObject& root, const char* path, const std::string& key) {
  platform::GameObject* tile = root.FindChild(path);
  platform::Component* launcher = tile ? FindGameLauncher(*tile) : nullptr;
  // The warning covers three cases: no child at the path, a child without a launcher, and a
  // launcher that did not accept the key.
  if (!launcher || !SetGameShortName(*launcher, key))
    platform::LogWarning("HVGamePopup on '" + root.Name() + "' has no game tile at " + path);
}
void SetText(platform::GameObject& root, const char* path, const std::string& text) {
  platform::GameObject* child = root.FindChild(path);
  if (auto* label = child ? child->GetComponent<platform::Label>() : nullptr) label->SetText(text);
}
void SetMeter(platform::GameObject& root, const char* path, const std::string& key) {
  platform::GameObject* child = root.FindChild(path);
  if (auto* meter = child ? child->GetComponent<UI::HVJackpotCredits>() : nullptr) meter->gameShortName = key;
}
}  // namespace

void HVGamePopup::Initialize() {
  platform::GameObject& root = GetGameObject();
  SetKey(root, "Buttons/NON-SAP", nonSAPGame);
  SetKey(root, "Buttons/SAP", SAPGame);
  SetText(root, "Buttons/SAP/bet_start", jackpotButtonText1);
  SetText(root, "Buttons/SAP/typeOfMachine", jackpotButtonText2);
  SetMeter(root, "JackpotMeter/MajorJackpot", SAPGame);
  SetMeter(root, "JackpotMeter/MinorJackpot", SAPGame);
  SetText(root, "InfoText/scale/info_text_1", infoText1);
  SetText(root, "InfoText/scale/info_text_2", infoText2);
  initialized = true;
}

void HVGamePopup::Activate() {
  // Runs before SetActive, so the keys and texts are in place when the chooser appears; later
  // calls keep the first values, even if the fields have changed since.
  if (!initialized) Initialize();
  GetGameObject().SetActive(true);
}

}  // namespace HVEngine::Dialogs
