// Shared set-up of the timeline tests: a fresh engine at 0.02 s frames, one timeline player on its
// own object, and a clip that writes the hooks it gets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace timelinetest {

// The static lives inside an inline function, so the test files that include this header share one
// list. Entries stand in call order as "<id>.<hook>", for example "R.Play".
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class RecordingBehaviour : public platform::timeline::BehaviourOf<RecordingBehaviour> {
public:
    std::string id = "R";
    void OnBehaviourPlay(platform::timeline::Playable&, const platform::timeline::FrameData&) override {
        Calls().push_back(id + ".Play");
    }
    void OnBehaviourPause(platform::timeline::Playable&, const platform::timeline::FrameData&) override {
        Calls().push_back(id + ".Pause");
    }
    void ProcessFrame(platform::timeline::Playable&, const platform::timeline::FrameData&,
                      const platform::Ref<platform::Object>&) override {
        Calls().push_back(id + ".Process");
    }
};

class RecordingClip : public platform::timeline::PlayableAsset {
public:
    // Set the id here before the graph is built: CreatePlayable hands this object to the graph as
    // the source of the new playable.
    RecordingBehaviour template_;
    platform::timeline::Playable& CreatePlayable(platform::timeline::PlayableGraph& graph, platform::GameObject&) override {
        return graph.Create(template_);
    }
};

class TimelineTest : public ::testing::Test {
protected:
    // The engine is reset before the player is created, so nothing from an earlier test is left
    // beside it. playOnAwake is off so that time moves only when a test plays, evaluates or sets
    // it.
    void SetUp() override {
        platform::Engine::Reset();
        Calls().clear();
        platform::FrameLoop::Main().SetFixedStep(0.02);
        asset = std::make_shared<platform::timeline::TimelineAsset>();
        player = &platform::GameObject::Create("Player");
        director = player->AddComponent<platform::timeline::PlayableDirector>();
        director->playOnAwake = false;
        director->SetPlayableAsset(asset);
    }
    // The frame loop is shared by the whole process, so the step is put back to 1/60 s for tests
    // that don't use this fixture.
    void TearDown() override {
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Engine::Reset();
    }
    // One frame at the fixed step, so the engine's frame time is 0.02 s.
    static void Frame(int count = 1) { platform::FrameLoop::Main().RunFrames(count); }
    // Copies the list before clearing it, so two calls in a row give the hooks since the previous
    // call, and the second is empty if nothing ran.
    static std::vector<std::string> Take() {
        auto out = Calls();
        Calls().clear();
        return out;
    }

    std::shared_ptr<platform::timeline::TimelineAsset> asset;
    platform::GameObject* player = nullptr;
    platform::Ref<platform::timeline::PlayableDirector> director;
};

} // namespace timelinetest
