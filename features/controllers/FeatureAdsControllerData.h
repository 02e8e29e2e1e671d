// The only holder of FeatureAdsData: counts the interstitials and rewarded ads asked to show (show
// requests, not completed views). Nothing here saves; the store's next save-all writes the counts.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>

#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/di/Deps.h"

namespace features {

class FeatureAdsControllerData : public IFeatureControllerData {
public:
    using Inject = platform::di::Deps<FeatureAdsData>;
    explicit FeatureAdsControllerData(std::shared_ptr<FeatureAdsData> featureAdsData);

    int32_t WatchInterstitialAdsCount() const;
    int32_t WatchRewardedAdsCount() const;
    // Both counters together.
    int32_t WatchedAdsCount() const;

    void UpdateWatchedInterstitialAds();
    void UpdateWatchedRewardedAds();

private:
    std::shared_ptr<FeatureAdsData> featureAdsData;

    BOOST_DESCRIBE_CLASS(FeatureAdsControllerData, (IFeatureControllerData), (), (), (featureAdsData))
};

} // namespace features
