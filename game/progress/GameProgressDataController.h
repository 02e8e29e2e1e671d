// The only reader and writer of GameProgressData: character unlocks (defaulting to the character
// table's Lock) and the rate-popup counters. Nothing here saves, except an unlock: it is paid for
// with a rewarded ad and must survive a crash, so it starts a save of all records at once.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "features/userdata/FeatureDataState.h"
#include "features/userdata/IFeatureLocalData.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/progress/GameProgressData.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"

namespace game {

class GameProgressDataController : public features::IFeatureControllerData {
public:
    using Inject = platform::di::Deps<GameProgressData, CharacterBlueprint, features::FeatureDataState,
                                      foundation::IHandleUserDataServices>;
    GameProgressDataController(std::shared_ptr<GameProgressData> gameProgressData,
                               std::shared_ptr<CharacterBlueprint> characterBlueprint,
                               std::shared_ptr<features::FeatureDataState> featureDataState,
                               std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices);

    // First run only: once tables and player data are in (polled each frame), every character's
    // entry becomes the negation of its Lock. Returns at once.
    void Init() override;

    // A missing entry is first added from the character table (which must hold the id).
    bool IsCharacterUnlocked(const std::string& id);
    // Then saves all records.
    void UnlockCharacter(const std::string& id);

    // The popup is due when no rating was confirmed and at least two back-button exits happened
    // since it was last offered.
    void CheckIsRatePopup();
    bool GetIsRatePopup() const;
    void AddCountPopupRate();
    void AddCountRate();
    void NeverPopupRate();

private:
    static platform::Task<> InitialiseUnlocks(std::shared_ptr<GameProgressData> data,
                                              std::shared_ptr<CharacterBlueprint> characters,
                                              std::shared_ptr<features::FeatureDataState> dataState);

    std::shared_ptr<GameProgressData> gameProgressData;
    std::shared_ptr<CharacterBlueprint> characterBlueprint;
    std::shared_ptr<features::FeatureDataState> featureDataState;
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;

    BOOST_DESCRIBE_CLASS(GameProgressDataController, (features::IFeatureControllerData), (),
                         (), (gameProgressData, characterBlueprint, featureDataState, handleUserDataServices))
};

} // namespace game
