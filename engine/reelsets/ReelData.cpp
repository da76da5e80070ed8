#include "engine/reelsets/ReelData.h"

#include "engine/reelsets/ReelMath.h"

namespace HVEngine::Reelsets {

int ReelData::Wrap(long long index) const { return detail::Wrap(index, Height()); }

ReelSymbol* ReelData::Cell(long long index) {
  if (symbols.empty()) return nullptr;
  return &symbols[static_cast<std::size_t>(Wrap(index))];
}

const ReelSymbol* ReelData::Cell(long long index) const {
  if (symbols.empty()) return nullptr;
  return &symbols[static_cast<std::size_t>(Wrap(index))];
}

int ReelData::TargetStartup() const {
  if (spinState != SpinState_Spin) return startup;
  const long long between = offset != 0 ? 1 : 0;
  return Wrap(static_cast<long long>(startup) - between - detail::WholePart(spin));
}

}  // namespace HVEngine::Reelsets
