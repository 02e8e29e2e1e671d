// The feature template's notifications: button clicks, deep links, level progress, currency
// changes, banner state, removal of ads, tutorial completion and requests to preload assets. A new
// object is made for every raise and nobody keeps it.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/presenters/ScreenContracts.h"

namespace features {

// Raised around a feature button's click action: before it runs, and after. The button is named by
// its object; the screen fields are empty when the button has no model bound.
struct FeaturePreProcessButtonClickSignal {
    std::string ButtonName;
    std::string ScreenViewName;
    std::shared_ptr<ui::IScreenPresenter> ScreenPresenter;
};
BOOST_DESCRIBE_STRUCT(FeaturePreProcessButtonClickSignal, (), (ButtonName, ScreenViewName, ScreenPresenter))

struct FeaturePostProcessButtonClickSignal {
    std::string ButtonName;
    std::string ScreenViewName;
    std::shared_ptr<ui::IScreenPresenter> ScreenPresenter;
};
BOOST_DESCRIBE_STRUCT(FeaturePostProcessButtonClickSignal, (), (ButtonName, ScreenViewName, ScreenPresenter))

// A list of asset keys; none and empty both mean nothing to load.
using AssetKeyList = std::optional<std::vector<std::string>>;

struct FeatureDeepLinkActiveSignal {
    std::string Url;
    FeatureDeepLinkActiveSignal() = default;
    explicit FeatureDeepLinkActiveSignal(std::string url) : Url(std::move(url)) {}
};
BOOST_DESCRIBE_STRUCT(FeatureDeepLinkActiveSignal, (), (Url))

struct FeatureLevelStartedSignal {
    int32_t Level = 0;
    FeatureLevelStartedSignal() = default;
    explicit FeatureLevelStartedSignal(int32_t level) : Level(level) {}
};
BOOST_DESCRIBE_STRUCT(FeatureLevelStartedSignal, (), (Level))

struct FeatureLevelEndedSignal {
    int32_t Level = 0;
    bool IsWin = false;
    int32_t Time = 0;
    // None when the sender has no per-id values (the level controller never has).
    std::optional<std::map<std::string, int32_t>> CurrentIdToValue;
};
BOOST_DESCRIBE_STRUCT(FeatureLevelEndedSignal, (), (Level, IsWin, Time, CurrentIdToValue))

struct FeatureLevelSkippedSignal {
    int32_t Level = 0;
    int32_t Time = 0;
};
BOOST_DESCRIBE_STRUCT(FeatureLevelSkippedSignal, (), (Level, Time))

// Asset keys to load for a scene before it is entered; everything starts empty. A sender may pass
// a list as none, which is kept as none.
struct FeatureManuallyPreloadSignal {
    std::string TargetScene;
    AssetKeyList ListGameObject = std::vector<std::string>{};
    AssetKeyList ListTextures = std::vector<std::string>{};
    AssetKeyList ListSprite = std::vector<std::string>{};
    AssetKeyList ListDataAssets = std::vector<std::string>{};
    AssetKeyList ListTextAssets = std::vector<std::string>{};
    AssetKeyList ListAudioClips = std::vector<std::string>{};
};
BOOST_DESCRIBE_STRUCT(FeatureManuallyPreloadSignal, (),
                      (TargetScene, ListGameObject, ListTextures, ListSprite, ListDataAssets, ListTextAssets,
                       ListAudioClips))

// Spending that would take a currency below 0 was refused.
struct FeatureOnNotEnoughCurrencySignal {
    std::string Id;
    FeatureOnNotEnoughCurrencySignal() = default;
    explicit FeatureOnNotEnoughCurrencySignal(std::string id) : Id(std::move(id)) {}
};
BOOST_DESCRIBE_STRUCT(FeatureOnNotEnoughCurrencySignal, (), (Id))

struct FeatureOnRemoveAdsSucceedSignal {};
BOOST_DESCRIBE_STRUCT(FeatureOnRemoveAdsSucceedSignal, (), ())

struct FeatureTutorialCompletionSignal {
    bool Success = false;
    std::string TutorialId;
    FeatureTutorialCompletionSignal() = default;
    FeatureTutorialCompletionSignal(bool success, std::string tutorialId)
        : Success(success), TutorialId(std::move(tutorialId)) {}
};
BOOST_DESCRIBE_STRUCT(FeatureTutorialCompletionSignal, (), (Success, TutorialId))

struct FeatureOnUpdateBannerStateSignal {
    // A banner is shown.
    bool IsActive = false;
    FeatureOnUpdateBannerStateSignal() = default;
    explicit FeatureOnUpdateBannerStateSignal(bool isActive) : IsActive(isActive) {}
};
BOOST_DESCRIBE_STRUCT(FeatureOnUpdateBannerStateSignal, (), (IsActive))

// Every change of a currency balance, also a change by 0.
struct FeatureOnUpdateCurrencySignal {
    std::string Id;
    // New balance minus old balance.
    int32_t Amount = 0;
    int32_t FinalValue = 0;
    FeatureOnUpdateCurrencySignal() = default;
    FeatureOnUpdateCurrencySignal(std::string id, int32_t amount, int32_t finalValue)
        : Id(std::move(id)), Amount(amount), FinalValue(finalValue) {}
};
BOOST_DESCRIBE_STRUCT(FeatureOnUpdateCurrencySignal, (), (Id, Amount, FinalValue))

} // namespace features
