#pragma once
// A snapshot of a reelset's strips by symbol name, taken at creation and on
// request and written back on request: how a game keeps its strips across a
// feature that changes them.
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Object.h"

namespace HVEngine::Reelsets {

class Reelset;

class ReelsetContent : public HVComponent {
  HV_COMPONENT(ReelsetContent, HVComponent)

 public:
  platform::Handle<Reelset> reelset;
  /// Per reel, every cell from the top visible row round the strip: the
  /// symbol's name, or its id in decimal when it has none.
  std::vector<std::vector<std::string>> content;

  void Link();
  /// Takes the snapshot.
  void Get();
  /// Rebuilds the strips from the snapshot; an entry that names no symbol is
  /// logged and its cell left as it is.
  void Set();

 protected:
  void Awake() override;
};

}  // namespace HVEngine::Reelsets
