#pragma once
// Texts and switches that follow the player's link to the social network:
// bonus texts with the amount for linking or for the newsletter, a reminder
// shown to logged-in players whose account is not linked, and switches that
// show one object or another by whether the player logged in through the
// social network. The switches check once per fixed step. Main thread only.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

/// At the first frame the label shows `formatString` with every "#bonus#"
/// replaced by the social-link bonus, written as a whole number with commas.
class HVFBBonusText : public platform::Component {
  HV_COMPONENT(HVFBBonusText, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVFBBonusText>& t) {
    t.Field("formatString", &HVFBBonusText::formatString).Field("label", &HVFBBonusText::label);
  }
  static constexpr std::string_view kPlaceholder = "#bonus#";
  std::string formatString;
  platform::Handle<platform::Label> label;

 protected:
  void Start() override;
};

/// As HVFBBonusText, with the newsletter opt-in bonus.
class HVNewsletterBonusText : public platform::Component {
  HV_COMPONENT(HVNewsletterBonusText, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVNewsletterBonusText>& t) {
    t.Field("formatString", &HVNewsletterBonusText::formatString).Field("label", &HVNewsletterBonusText::label);
  }
  std::string formatString;
  platform::Handle<platform::Label> label;

 protected:
  void Start() override;
};

/// `content` is shown exactly while the player is logged in and the account
/// is not linked; a change closes up the grid on this object.
class HVFBConnectReminder : public HVComponent {
  HV_COMPONENT(HVFBConnectReminder, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVFBConnectReminder>& t) {
    t.Field("content", &HVFBConnectReminder::content);
  }
  platform::Handle<platform::GameObject> content;  ///< else the child "Content"

 protected:
  void Start() override;
  void FixedUpdate() override;
};

/// `button` is shown exactly while "logged in through the social network" equals `requiredState`.
class ToggleFBConnect : public platform::Component {
  HV_COMPONENT(ToggleFBConnect, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ToggleFBConnect>& t) {
    t.Field("button", &ToggleFBConnect::button).Field("requiredState", &ToggleFBConnect::requiredState);
  }
  platform::Handle<platform::GameObject> button;
  bool requiredState = false;

 protected:
  void FixedUpdate() override;
};

/// The same switch under the name the account screens use.
class ToggleSocialConnect : public ToggleFBConnect {
  HV_COMPONENT(ToggleSocialConnect, ToggleFBConnect)
};

/// `content` is shown exactly while "logged in through the social network"
/// equals `requiredState`; a change closes up the grid on this object.
class ToggleFBContent : public platform::Component {
  HV_COMPONENT(ToggleFBContent, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ToggleFBContent>& t) {
    t.Field("content", &ToggleFBContent::content).Field("requiredState", &ToggleFBContent::requiredState);
  }
  platform::Handle<platform::GameObject> content;
  bool requiredState = false;

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::UI
