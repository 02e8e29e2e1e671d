// The project bindings a stage screen runs on outside the whole game (the stage tests and the
// full-stage benchmark): the game's data state, skins, pools, images, audio and flying currency,
// the player records with the packaged feature tables and their signals, and what the caller gives
// for the ads facade, the time marks and the remote values. The screen flow, the queue actions and
// the feature screens' signals are bound apart.
#pragma once

#include <memory>

#include "platform/di/DiContainer.h"

namespace game {
class CharacterBlueprint;
class GameDataState;
class IGameAdsServices;
class IGameTimeMarks;
} // namespace game

namespace services {
class IRemoteConfig;
}

namespace content {

struct StageProjectParts {
    std::shared_ptr<game::GameDataState> state;
    std::shared_ptr<game::CharacterBlueprint> characters;
    std::shared_ptr<game::IGameAdsServices> ads;
    // None: the feature time marks, kept in the player records.
    std::shared_ptr<game::IGameTimeMarks> timeMarks;
    std::shared_ptr<services::IRemoteConfig> remote;
};

void InstallStageProject(platform::di::DiContainer& container, const StageProjectParts& parts);

} // namespace content
