#pragma once
// Process-wide state that outlives a scene, put back by one call. A class with
// statics names itself once, next to them, and defines ResetStatics in its
// source; every platform::Engine::Reset() then runs it, so a fixture's fresh
// start is that one call and no test has to know which statics exist:
//
//   class HVShopScreen : public HVComponent {
//     HV_COMPONENT(HVShopScreen, HVComponent)
//    public:
//     static inline bool userRequest = false;
//     HV_STATICS(HVShopScreen);
//   };
//   void HVShopScreen::ResetStatics() { userRequest = false; }
//
// State kept in a source file registers the same way:
//   const platform::StaticsReset kReset{&ResetState};
//
// Resets run after every object is gone, in no fixed order, so each one puts
// back only its own statics. Slots that another module fills while the
// program starts (ports) are wiring, not state: a reset leaves them alone.

namespace platform {

/// Adds `reset` to the resets Engine::Reset runs; adding one twice runs it once.
struct StaticsReset {
  explicit StaticsReset(void (*reset)());
};

}  // namespace platform

/// Declares `static void ResetStatics()` (put every static of the class back to
/// its initial value) and has Engine::Reset run it. Keeps the access of the
/// section it stands in.
#define HV_STATICS(Class)     \
  static void ResetStatics(); \
  static inline const ::platform::StaticsReset hvStaticsReset_ { &Class::ResetStatics }
