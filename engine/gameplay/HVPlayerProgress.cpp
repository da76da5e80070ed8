/*
 * Eases a level bar towards the share of points gained and shows a level comment, or a text given
 * by other code, with it. Awake finds the bar and its labels and listens to the shared values. A
 * change in points moves only targetValue, which FixedUpdate then approaches step by step, while a
 * change of level draws a new comment. BarValue and SetBar hide which of the two kinds of bar is
 * present. The static updateMessage holds back comments for every instance until the stored
 * preference or a shown text sets it.
 */
#include "engine/gameplay/HVPlayerProgress.h"

#include <algorithm>
#include <cctype>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVStrings.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "platform/core/Random.h"

namespace HVEngine::Gameplay {

namespace {
constexpr const char* kPlaceholder = "%nextlevel%";
/// Random draws before the comments are searched in order for one that fits.
constexpr int kDraws = 4 * HVPlayerProgress::kComments;

std::optional<std::string> Comment(int n) { return HVStrings::stringFromKey("levelcomment-" + std::to_string(n)); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void HVPlayerProgress::ResetStatics() { updateMessage = 0; }

void HVPlayerProgress::Awake() {
  HVComponent::Awake();
  if (platform::GameObject* bar = GetGameObject().FindChild("Progress Bar")) {
    progressBar = bar->GetComponent<platform::Slider>();
    if (!progressBar) {
      // A clip slider holds its text lines among its grandchildren: the first is the line, the second its mirror.
      clipProgressBar = bar->GetComponent<UI::UIClipSlider>();
      const platform::Transform& t = bar->GetTransform();
      for (int i = 0; i < t.ChildCount(); ++i) {
        const platform::Transform& child = *t.GetChild(i);
        for (int j = 0; j < child.ChildCount(); ++j) {
          platform::GameObject& g = child.GetChild(j)->GetGameObject();
          if (g.Name() != "Progress Text") continue;
          if (!progressText)
            progressText = g.GetComponent<platform::Label>();
          else if (!progressTextMirror)
            progressTextMirror = g.GetComponent<platform::Label>();
        }
      }
    }
  }
  // With a clip slider the text lines were found above, and a second search could replace the
  // first of them.
  if (!clipProgressBar)
    if (platform::GameObject* text = GetGameObject().FindChild("Progress Text"))
      progressText = text->GetComponent<platform::Label>();
  HVSharedData::currentPoints.RegisterListener(this, [this](std::int64_t v) { UpdateProgressValue(v); });
  HVSharedData::pointsNeeded.RegisterListener(this, [this](std::int64_t v) { UpdateProgressValue(v); });
  HVSharedData::currentLevel.RegisterListener(this, [this](const auto&) { UpdateLevelText(); });
  HVSharedData::nextLevel.RegisterListener(this, [this](const auto&) { UpdateLevelText(); });
}

void HVPlayerProgress::Start() {
  // A start that doesn't find the key only stores it, so it leaves updateMessage alone; later
  // starts find the key and allow comments. UpdateUI comes last because UpdateLevelText reads
  // updateMessage.
  if (HVPlayerPrefs::HasKey("UpdateMessages")) {
    updateMessage = 1;
  } else {
    HVPlayerPrefs::SetInt("UpdateMessages", 1);
    HVPlayerPrefs::Save();
  }
  UpdateUI();
}

void HVPlayerProgress::UpdateUI() {
  UpdateProgressValue();
  UpdateLevelText();
}

float HVPlayerProgress::BarValue() const {
  if (const platform::Slider* bar = progressBar.Get()) return bar->Value();
  if (const UI::UIClipSlider* clip = clipProgressBar.Get()) return clip->value();
  return 0;
}

void HVPlayerProgress::SetBar(float value) {
  if (platform::Slider* bar = progressBar.Get())
    bar->SetValue(value);
  else if (UI::UIClipSlider* clip = clipProgressBar.Get())
    clip->Setvalue(value);
}

void HVPlayerProgress::UpdateProgressValue(std::int64_t) {
  // A negative id means there is no level to head for: the bar jumps to full, and the target is
  // set with it so that FixedUpdate has nothing left to move.
  if (HVSharedData::nextLevelID < 0) {
    SetBar(1);
    targetValue = 1;
    return;
  }
  const std::int64_t points = HVSharedData::currentPoints.Value(), needed = HVSharedData::pointsNeeded.Value();
  // No span to measure against: the bar stays where it is.
  if (needed <= 0) return;
  // The casts come before the division to keep the fraction: 250 of 1000 points gives 0.25, where
  // whole numbers would give 0. Points beyond the need stop at 1.
  targetValue = std::clamp(static_cast<float>(points) / static_cast<float>(needed), 0.0f, 1.0f);
}

void HVPlayerProgress::FixedUpdate() {
  if (!progressBar && !clipProgressBar) return;
  const float value = BarValue();
  if (value == targetValue) return;
  float d = targetValue - value;
  // A lower target is reached by going forward through the full mark: from 0.9 to 0.2 the
  // difference is -0.7, which becomes a way of 0.3.
  if (d < 0) d += 1;
  // A step covers a tenth of the way left, held between 0.001 and 0.1, so the bar slows down as it
  // gets near. A way of 0.001 or less is taken in one step.
  if (d > 0.001f) d = std::min(0.1f, std::max(0.001f, d * 0.1f));
  // For example, a bar at 0.95 heading for 0.6 has 0.65 to go and moves by 0.065 to 1.015, which
  // wraps to 0.015.
  float next = value + d;
  // Reaching the full mark on the way to a lower target is passing it: a
  // bar left at 1 would show a full bar for a level just begun.
  if (next > 1 || (next >= 1 && targetValue < 1)) next -= 1;
  SetBar(next);
  if (UI::UIClipSlider* clip = clipProgressBar.Get()) {
    // Its depth scale follows its width scale, so a 3D foreground keeps its proportions.
    platform::Transform& t = clip->GetTransform();
    const platform::Vec3 world = t.LossyScale();
    // Equal scales need no change, and a zero depth can't be divided by.
    if (world.x != world.z && world.z != 0) {
      platform::Vec3 local = t.LocalScale();
      local.z = world.x / world.z * local.z;
      t.SetLocalScale(local);
    }
  }
}

std::optional<std::string> HVPlayerProgress::DrawComment() const {
  const bool noNext = HVSharedData::nextLevel.Value().value_or(std::string()).empty();
  for (int i = 0; i < kDraws; ++i) {
    std::optional<std::string> c = Comment(platform::Random::Range(1, kComments + 1));
    // A drawn key without an entry gives an empty text, not nullopt, so UpdateLevelText goes on
    // and blanks the line instead of keeping the old comment.
    if (!c) return std::string();
    // While a next level is known, whatever was drawn will do; without one, a comment that names
    // it is drawn again.
    if (!noNext || c->find("%nextlevel") == std::string::npos) return c;
  }
  // Unlucky draws, or every comment names the next level: the first that fits, else nothing.
  for (int n = 1; n <= kComments; ++n)
    if (std::optional<std::string> c = Comment(n); c && c->find("%nextlevel") == std::string::npos) return c;
  return std::nullopt;
}

void HVPlayerProgress::UpdateLevelText(std::string) {
  if (updateMessage == 0) return;
  std::optional<std::string> comment = DrawComment();
  if (!comment) return;
  const std::string next = HVSharedData::nextLevel.Value().value_or(std::string());
  if (!next.empty()) {
    // Only the part before the first blank is looked up, in lower case, and it stays as it is when
    // the tables lack it. "Gold 3" looks up "gold" and gets the "3" back behind the result.
    const std::size_t blank = next.find(' ');
    const std::string first = next.substr(0, blank);
    const std::string second = blank == std::string::npos ? std::string() : next.substr(blank + 1);
    const std::string word = HVStrings::stringFromKey(Lower(first)).value_or(first);
    const std::string name = second.empty() ? word : word + " " + second;
    // Each search goes on behind the inserted name, so a name that itself held the placeholder
    // couldn't keep the loop running for ever.
    for (std::size_t at = comment->find(kPlaceholder); at != std::string::npos;
         at = comment->find(kPlaceholder, at + name.size()))
      comment->replace(at, std::char_traits<char>::length(kPlaceholder), name);
  }
  SetProgressText(*comment);
}

void HVPlayerProgress::SetProgressText(std::string value) {
  if (useAllCaps) value = Upper(std::move(value));
  updateMessage = 1;
  if (platform::Label* l = progressText.Get()) l->SetText(value);
  if (platform::Label* l = progressTextMirror.Get()) l->SetText(value);
  if (UI::UIClipSlider* clip = clipProgressBar.Get()) clip->UpdatePanel();
}

std::string HVPlayerProgress::GetProgressText() const {
  const platform::Label* l = progressText.Get();
  return l ? l->Text() : std::string();
}

void HVPlayerProgress::UpdateLevelTextLater(float delay) {
  // With a spin button the delay goes unused: clearing its count leaves the timing to the button.
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) {
    button->commentSpins = 0;
    return;
  }
  StartTask(UpdateText(delay), "UpdateText");
}

platform::Task HVPlayerProgress::UpdateText(float delay) {
  co_await platform::Seconds(delay);
  // The level is read after the wait, so the comment fits the state at that moment, not the one at
  // the call.
  UpdateLevelText();
}

}  // namespace HVEngine::Gameplay
