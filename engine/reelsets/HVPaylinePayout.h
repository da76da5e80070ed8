#pragma once
// The small panel the win display fills for the payline shown: the line's
// picture, its symbol count ("3x") and its pay ("=1,250"). It finds its
// parts, the direct children "Symbol", "Payline" (sprites), "Count" and
// "Total" (labels), at creation and does nothing unless all four are there.
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Reelsets {

class HVPaylinePayout : public HVComponent {
  HV_COMPONENT(HVPaylinePayout, HVComponent)

 public:
  int symbolCount = 0;
  double total = 0;  ///< coins
  bool ready = false;

  /// Not kept: reading gives 0. Setting refreshes the "Symbol" sprite, whose
  /// picture is the scene's.
  int SymbolID() const { return 0; }
  void SetSymbolID(int value);
  int SymbolCount() const { return symbolCount; }
  void SetSymbolCount(int value);
  double Total() const { return total; }
  void SetTotal(double value);
  void SetPaylineSprite(std::string name);

 protected:
  void Awake() override;

 private:
  platform::Handle<platform::Sprite> symbol_;
  platform::Handle<platform::Sprite> payline_;
  platform::Handle<platform::Label> count_;
  platform::Handle<platform::Label> total_;
};

}  // namespace HVEngine::Reelsets
