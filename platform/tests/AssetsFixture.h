// Shared test support for the asset system: a fresh engine and an empty catalog per test.
#pragma once

#include <gtest/gtest.h>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"

namespace assettest {

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
    }
    void TearDown() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
    }
    static void Frames(int count = 1) { platform::FrameLoop::Main().RunFrames(count); }
};

} // namespace assettest
