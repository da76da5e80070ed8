#pragma once
// A fresh engine, scene manager, resources, bundles and registry per test.
#include <gtest/gtest.h>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "platform/core/Core.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::testing {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    platform::Engine::Reset();
    platform::SceneManager::Reset();
    platform::Resources::Reset();
    HVBundleLoader::Reset();
    HVComponent::ResetStatics();
    HVSharedBase::ClearAllListeners();
  }

  /// One frame of 1/60 s.
  static void Frame() { platform::Engine::Tick(1.0 / 60); }
};

}  // namespace HVEngine::testing
