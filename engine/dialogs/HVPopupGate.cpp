/*
 * Holds a pop-up back in a coroutine until the reels rest and no dialog, pending instance or
 * queued award is in its way. Pass repeats both checks as needed and records the frame it admits
 * in, which IsOpen reads to shut out others for that frame.
 */
#include "engine/dialogs/HVPopupGate.h"

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "platform/core/Engine.h"

namespace HVEngine::Dialogs {

bool HVPopupGate::ReelsSpinning() {
  if (reelsSpinning) return reelsSpinning();
  const auto& spinning = HVSharedMethods::sceneFlow.reelsetSpinning;
  if (!HVSharedData::GetAllReelsets || !spinning) return false;
  bool moving = false;
  // `moving` keeps only the latest answer, so the walk has to stop at the first spinning reelset.
  HVSharedMethods::ForEachReelset(HVSharedData::GetAllReelsets(), [&moving, spinning](Reelsets::Reelset* r) {
    moving = spinning(r);
    return !moving;
  });
  return moving;
}

bool HVPopupGate::IsOpen() {
  if (HVComponent::ModalExists()) return false;
  // A pop-up loaded from a bundle stands frames after it was asked for.
  if (!HVComponent::pendingInstances.empty()) return false;
  if (queuedAwards && queuedAwards() > 0) return false;
  return admittedFrame != platform::Time::FrameCount();
}

platform::Task HVPopupGate::Pass(Step step, double recheckSeconds) {
  while (true) {
    if (waitForReelsets)
      co_await waitForReelsets();
    else
      co_await HVSharedMethods::WaitForReelsets();
    if (step == Step::EndOfFrame)
      co_await platform::EndOfFrame();
    else
      co_await platform::NextFrame();
    while (!IsOpen()) {
      if (recheckSeconds > 0)
        co_await platform::Seconds(recheckSeconds);
      else
        co_await platform::NextFrame();
    }
    // A spin that started while a dialog held the gate: its end comes first.
    if (!ReelsSpinning()) break;
  }
  // Nothing suspends between the last IsOpen and here: if two pop-ups wait in frame 120, the first
  // stores 120 and the second finds the gate shut until 121 at the earliest.
  ++admitted;
  admittedFrame = platform::Time::FrameCount();
}

void HVPopupGate::ResetStatics() {
  waitForReelsets = nullptr;
  reelsSpinning = nullptr;
  admitted = 0;
  admittedFrame = -1;
}

}  // namespace HVEngine::Dialogs
