// A build for making creatives (videos, screenshots): every character unlocked once the tables
// and the player's data are in, on every run. No installer of the game binds it; a creative build
// binds it in a scene container.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "features/userdata/FeatureDataState.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/progress/GameProgressDataController.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"

namespace game {

class GameCreative : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<features::FeatureDataState, CharacterBlueprint, GameProgressDataController>;
    GameCreative(std::shared_ptr<features::FeatureDataState> featureDataState,
                 std::shared_ptr<CharacterBlueprint> characterBlueprint,
                 std::shared_ptr<GameProgressDataController> gameProgressDataController);

    // Starts the wait (checked once a frame) and returns at once.
    void Initialize() override;

private:
    // Holds what it uses, so it may finish after this service is gone.
    static platform::Task<> UnlockAllWhenLoaded(std::shared_ptr<features::FeatureDataState> dataState,
                                                std::shared_ptr<CharacterBlueprint> characters,
                                                std::shared_ptr<GameProgressDataController> progress);

    std::shared_ptr<features::FeatureDataState> featureDataState;
    std::shared_ptr<CharacterBlueprint> characterBlueprint;
    std::shared_ptr<GameProgressDataController> gameProgressDataController;

    BOOST_DESCRIBE_CLASS(GameCreative, (platform::di::IInitializable), (), (),
                         (featureDataState, characterBlueprint, gameProgressDataController))
};

} // namespace game
