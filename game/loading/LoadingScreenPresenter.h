// The game's loading screen: the feature template's, asking for the first banner only when the
// configured banner-load strategy is the manual one, whichever moment asks.
#pragma once

#include "features/loading/FeatureLoadingScreenPresenter.h"

namespace game {

class LoadingScreenPresenter : public features::FeatureLoadingScreenPresenter {
public:
    using FeatureLoadingScreenPresenter::FeatureLoadingScreenPresenter;

    void ShowFirstBannerAd(services::BannerLoadStrategy) override {
        FeatureLoadingScreenPresenter::ShowFirstBannerAd(services::BannerLoadStrategy::Manually);
    }
};

} // namespace game
