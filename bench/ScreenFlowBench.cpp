// The screen flow on the showcase scene: opening and closing the screen with its 200-row list
// (bind, view open and close with their transitions), and one frame of scrolling it.
#include <benchmark/benchmark.h>

#include "content/ui/ScreenFlowContent.h"
#include "foundation/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

// Brings the engine, catalog and project context up with the showcase scene loaded, and takes them
// down again when it leaves scope. These are process-wide, so one instance at a time may exist;
// each benchmark builds its own before its timed loop, which keeps the setup out of the figure.
struct Showcase {
    std::shared_ptr<ui::ScreenManager> manager;

    Showcase() {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::SetCompletionDelayFrames(0);
        platform::ProjectContext::Reset();
        platform::Screen::SetResolution(1080, 1920);
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        content::RegisterScreenFlowTypes(registry);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        content::RegisterScreenFlowContent(catalog);
        platform::ProjectContext::AddInstallStep(content::InstallScreenFlowProject);
        platform::SceneManager::LoadScene(content::ShowcaseSceneName);
        ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
        manager = platform::ProjectContext::Container().Resolve<ui::ScreenManager>();
    }
    ~Showcase() {
        // The frame loop is shared and BM_OpenAndCloseListScreen changes its step to 0.5 s. The
        // scrolling benchmark sets no step of its own, so this puts 1/60 s back for it.
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        // Lets go of the manager before the project context it was resolved from is reset.
        manager.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
    }
    template <class T>
    static void Finish(const platform::Task<T>& task) {
        platform::FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        // Reached both when the wait gave up and when the task ended in failure; either way the
        // benchmark stops instead of timing a broken flow.
        if (!task.IsCompletedSuccessfully()) throw std::runtime_error("the screen flow did not finish");
    }
};

} // namespace

static void BM_OpenAndCloseListScreen(benchmark::State& state) {
    Showcase showcase;
    // Frames of half a second: each 0.25 s transition ends in the frame after it starts, so the
    // figure is the flow's work and a few frames, not the transitions' waiting.
    platform::FrameLoop::Main().SetFixedStep(0.5);
    for (auto _ : state) {
        auto open = showcase.manager->OpenScreen<content::ShowcaseListScreen>();
        Showcase::Finish(open);
        // Result() is read only after Finish has returned, so the screen is there. Closing it
        // inside the iteration lets the next one open it afresh.
        Showcase::Finish(open.Result()->CloseViewAsync());
    }
    state.SetLabel("200-row list, frames of 0.5 s");
}
BENCHMARK(BM_OpenAndCloseListScreen)->Unit(benchmark::kMicrosecond);

static void BM_ScrollListOneFrame(benchmark::State& state) {
    Showcase showcase;
    auto open = showcase.manager->OpenScreen<content::ShowcaseListScreen>();
    Showcase::Finish(open);
    auto view = platform::FindObjectOfType<content::ShowcaseListScreenView>();
    auto list = view->list;
    float offset = 0;
    float step = 37;
    for (auto _ : state) {
        offset += step;
        // Turns round at either end without leaving the range. With a limit of 100 the offsets run
        // 37, 74, then 111 is over, so step becomes -37 and 111 - 74 gives 37; later -37 becomes
        // 37 again. Each frame thus still moves 37 px, provided the scroll range is at least one
        // step long.
        if (offset > list->ContentSize() - list->ViewportSize() || offset < 0) {
            step = -step;
            offset += 2 * step;
        }
        list->SetContentOffset(offset);
        platform::FrameLoop::Main().RunFrame();
    }
    state.SetLabel("offset moves 37 px a frame, rows rebound as they come into view");
}
BENCHMARK(BM_ScrollListOneFrame)->Unit(benchmark::kMicrosecond);
