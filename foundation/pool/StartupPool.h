// StartupPool: a scene component that creates a configured set of pools when its object wakes,
// when it starts, or only when CreateStartupPools is called; once.
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"

namespace foundation {

enum class StartupPoolMode { Awake = 0, Start = 1, CallManually = 2 };

struct StartupPoolModel {
    int size = 0;
    platform::Ref<platform::GameObject> prefab;
};

class StartupPool : public platform::Cloneable<StartupPool> {
public:
    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPoolModel> startupPools;
    bool startupPoolsCreated = false;

    void CreateStartupPools();

protected:
    void Awake() override;
    void Start() override;
};

} // namespace foundation
