// Shared test support for the scene system: a fresh engine per test and a component that writes
// every hook it receives to one log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace enginetest {

inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// Records "<id>.<Hook>" for every hook.
class Recorder : public platform::Cloneable<Recorder> {
public:
    explicit Recorder(std::string id = "R") : id(std::move(id)) {}
    std::string id;
    platform::Ref<Recorder> peer;            // a handle that copies should point at the copied peer
    platform::Ref<platform::GameObject> target;

protected:
    void Add(const std::string& hook) { HookLog().push_back(id + "." + hook); }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Add(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Add(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Add("Quit"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        HookLog().clear();
    }
    void TearDown() override { platform::Engine::Reset(); }

    // The log so far, emptied.
    static std::vector<std::string> Take() {
        auto out = HookLog();
        HookLog().clear();
        return out;
    }
    using Log = std::vector<std::string>;
};

} // namespace enginetest
