// Shared support for the feature UI tests: a fresh engine and asset catalog with flying-item
// templates, a UI root with its three layers that a stand-in screen manager hands out, the asset
// library and the pool manager; and an audio service that only records its sounds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/GameAssets.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/IScreenManager.h"
#include "ui/tests/RecordingAudioService.h"

namespace featuretest {

// Hands out one UI root; the screen flow itself is not under test here.
class StubScreenManager : public ::ui::IScreenManager {
public:
    // Must be set before a layer is asked for, because the getters below go through it without a
    // check. The fixture sets it during SetUp.
    platform::Ref<::ui::RootUICanvas> root;

    // Completes at once with a null presenter and never calls the factory, so code under test
    // cannot get a real screen from here.
    platform::Task<std::shared_ptr<::ui::IScreenPresenter>> GetScreen(std::type_index, std::string,
                                                                      ::ui::PresenterFactory) override {
        co_return nullptr;
    }
    platform::Task<> CloseCurrentScreen() override { co_return; }
    void CloseAllScreen() override {}
    platform::Task<> CloseAllScreenAsync() override { co_return; }
    void CleanUpAllScreen() override {}
    platform::Ref<platform::Transform> CurrentRootScreen() const override { return root->RootUIShowTransform(); }
    // Ignored, like the hidden and overlay setters: the layers always come from the canvas and
    // cannot be redirected one by one.
    void SetCurrentRootScreen(platform::Ref<platform::Transform>) override {}
    platform::Ref<platform::Transform> CurrentHiddenRoot() const override { return root->RootUIClosedTransform(); }
    void SetCurrentHiddenRoot(platform::Ref<platform::Transform>) override {}
    platform::Ref<platform::Transform> CurrentOverlayRoot() const override { return root->RootUIOverlayTransform(); }
    void SetCurrentOverlayRoot(platform::Ref<platform::Transform>) override {}
    platform::Ref<::ui::RootUICanvas> GetRootUICanvas() const override { return root; }
    // The one setter that takes effect. All three layer getters read the new canvas from then on.
    void SetRootUICanvas(platform::Ref<::ui::RootUICanvas> value) override { root = std::move(value); }
    const platform::ReactiveProperty<std::shared_ptr<::ui::IScreenPresenter>>& CurrentActiveScreen() const override {
        return active;
    }
    // Gives the same layer for any presenter, since no screens are tracked.
    platform::Ref<platform::Transform> LayerOf(const ::ui::IScreenPresenter&) const override {
        return root->RootUIShowTransform();
    }

private:
    // Nothing assigns this, so observers see no active screen for the whole test.
    platform::ReactiveProperty<std::shared_ptr<::ui::IScreenPresenter>> active;
};

using flowtest::RecordingAudioService;

// A UI root canvas with its screen, hidden and overlay layers.
inline platform::Ref<::ui::RootUICanvas> CreateUiRoot() {
    auto rootCanvas = ::ui::BuildRootUICanvas();
    // Lays the canvas out at once, so positions and sizes can be read before any frame has run.
    platform::ui::Canvas::ForceUpdateCanvases();
    return rootCanvas;
}

// Gives every test its own canvas, container, asset library and pools. The engine, catalog, clock,
// random source and screen are static state, so they are put back on both sides of a test.
class FeatureUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
        platform::AssetSystem::Reset();
        platform::Time::SetTimeScale(1);
        // A fixed seed makes random choices repeat from run to run.
        platform::Random::InitState(5);
        // Set before the canvas is built, so its layout uses this size. The middle of the screen
        // is then at 540, 960.
        platform::Screen::SetResolution(1080, 1920);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        // Both keys get the same template, a 20 by 20 rectangle with an image, so a flying item
        // can be made under either name.
        for (std::string key : {"FeatureFlyingAnimationItem", "Coin"})
            catalog.RegisterTemplate(key, [](platform::GameObject& root) {
                platform::ui::EnsureRect(root)->sizeDelta = {20, 20};
                root.AddComponent<platform::ui::Image>();
            });

        rootCanvas = CreateUiRoot();

        container = platform::di::DiContainer::Create();
        assets = std::make_shared<foundation::GameAssets>();
        // Built after the asset library and the container because it is given both.
        pools = std::make_shared<foundation::ObjectPoolManager>(assets, container);
        screens = std::make_shared<StubScreenManager>();
        // The manager and the fixture share one canvas, so objects placed by Rect sit in the
        // layers that the code under test is handed.
        screens->root = rootCanvas;
    }
    // Lets go of the pools before the library and container they were built from, and drops all of
    // these before the engine itself is reset.
    void TearDown() override {
        platform::Time::SetTimeScale(1);
        pools.reset();
        screens.reset();
        assets.reset();
        container.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        platform::Screen::Reset();
    }

    // A UI rectangle of `size` centred at `centre` (screen pixels) under the screen layer.
    platform::Ref<platform::ui::RectTransform> Rect(const std::string& name, platform::Vector2 centre,
                                                    platform::Vector2 size) {
        auto& go = platform::GameObject::Create(name, rootCanvas->RootUIShowTransform().Get());
        auto rect = platform::ui::EnsureRect(go);
        rect->sizeDelta = size;
        // Places the rectangle through its transform, in screen pixels: a 20 by 20 one at 540, 960
        // covers 530 to 550 across and 950 to 970 up.
        go.transform().SetPosition({centre.x, centre.y, 0});
        // Applies the new size now, so the caller can measure the rectangle without waiting for a
        // frame.
        rect->ForceUpdateLayout();
        return rect;
    }
    // Gives tests the layer that lies in the same canvas as Rect's objects but under a different
    // parent, so counting its children leaves those out.
    platform::Transform& Overlay() const { return *rootCanvas->RootUIOverlayTransform(); }

    platform::Ref<::ui::RootUICanvas> rootCanvas;
    std::shared_ptr<platform::di::DiContainer> container;
    std::shared_ptr<foundation::GameAssets> assets;
    std::shared_ptr<foundation::ObjectPoolManager> pools;
    std::shared_ptr<StubScreenManager> screens;
};

} // namespace featuretest
