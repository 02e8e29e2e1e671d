// The game's own player record: which characters are unlocked and the counters that decide when
// the rate popup is offered. Reached only through GameProgressDataController.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <string>

#include "features/userdata/IFeatureLocalData.h"

namespace game {

struct RatePopupData {
    // Set once the player has confirmed a rating; the popup is never offered again.
    bool IsNeverRatePopup = false;
    // The result of the last due-check.
    bool IsRatePopup = false;
    // Stored; the game never changes it.
    bool IsFirstRatePopup = false;
    // CountWinLevel when the popup was last offered.
    int32_t CountLaterRatePopup = 0;
    // Stages left through their back button.
    int32_t CountWinLevel = 0;
    // Stored; the game never changes it.
    int32_t IsRateStar = 0;
};
BOOST_DESCRIBE_STRUCT(RatePopupData, (),
                      (IsNeverRatePopup, IsRatePopup, IsFirstRatePopup, CountLaterRatePopup, CountWinLevel, IsRateStar))

class GameProgressData : public features::IFeatureLocalData {
public:
    game::RatePopupData RatePopupData;
    // Character id to unlocked.
    std::map<std::string, bool> characterUnlockStatus;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(GameProgressData, (features::IFeatureLocalData), (RatePopupData, characterUnlockStatus), (), ())
};

} // namespace game
