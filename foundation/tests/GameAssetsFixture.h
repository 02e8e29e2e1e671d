// Shared support for the asset library and pool tests: a fresh engine and catalog, a base scene,
// and a few registered assets.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/assets/GameAssets.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"

namespace assetstest {

struct Clip {
    std::string name;
};

// The component carried by the "Card" template; its default value of 1 is what a test reads from a
// fresh copy.
class Tag : public platform::Cloneable<Tag> {
public:
    int value = 1;
};

class GameAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Engine, asset system and catalog are reached through statics, so each test clears them
        // before registering its own assets.
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        // Each clip is named after its key, so a test can tell which key was really loaded.
        for (std::string key : {"a", "b", "c"})
            catalog.RegisterAsset<Clip>(key, [key] { return std::make_shared<Clip>(Clip{key}); });
        catalog.RegisterTemplate("Card", [](platform::GameObject& root) {
            root.AddComponent<Tag>();
            root.transform().SetLocalScale({2, 2, 1});
        });
        for (std::string name : {"Base", "X", "Other"})
            catalog.RegisterScene(name, [name](platform::Scene) { platform::GameObject::Create(name + "Root"); });
        // Gives the tests an active scene, under which loads without a target scene are tracked.
        platform::SceneManager::LoadScene("Base");
        assets = std::make_shared<foundation::GameAssets>();
    }
    void TearDown() override {
        // The library goes first, while the engine and asset system it was used with still hold
        // this test's state.
        assets.reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
    }
    // Pending loads make progress only when frames are run.
    static void Frames(int count = 1) { platform::FrameLoop::Main().RunFrames(count); }
    // Returns a copy, and an empty list for an unknown scene; to tell a missing list from an empty
    // one, look in the map itself.
    std::vector<std::string> Tracked(const std::string& scene) const {
        auto& map = assets->AssetsAutoUnloadByScene();
        auto it = map.find(scene);
        return it == map.end() ? std::vector<std::string>{} : it->second;
    }

    std::shared_ptr<foundation::GameAssets> assets;
    platform::ConsoleCapture console;
};

// Compared with whole log texts, so it has to match the library's warning character for character.
inline std::string NotHeld(const std::string& key) {
    return "[GameAssets] Cannot ReleaseAsset RuntimeKey '" + key + "': It is not loading or loaded.";
}

} // namespace assetstest
