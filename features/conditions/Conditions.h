// The module's conditions. A parameter is the record's text read as a whole 32-bit number (blanks
// around it allowed); any other text fails with std::invalid_argument. Progress is the value
// divided by the parameter in whole numbers, limited to 0..1: 0 until the value reaches a
// positive parameter, 1 from then on, 0 for a parameter of 0 or below.
//   "Level":     the level controller's current level has reached the parameter.
//   "Ads_reach": the ads asked to show (interstitial and rewarded) have reached the parameter.
//   "":          always met, progress 1; the parameter is not read.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>

#include "features/conditions/ICondition.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "platform/di/Deps.h"

namespace features {

class LevelCondition : public ICondition {
public:
    using Inject = platform::di::Deps<platform::di::ByRef<FeatureLevelDataControllerData>>;
    explicit LevelCondition(FeatureLevelDataControllerData& featureLevelDataControllerData)
        : featureLevelDataControllerData(featureLevelDataControllerData) {}

    std::string ConditionId() const override { return "Level"; }
    bool IsMet(const std::string& param) override;
    float GetProgress(const IConditionRecord& conditionRecord) override;

private:
    FeatureLevelDataControllerData& featureLevelDataControllerData;

    BOOST_DESCRIBE_CLASS(LevelCondition, (ICondition), (), (), ())
};

class AdsCondition : public ICondition {
public:
    using Inject = platform::di::Deps<platform::di::ByRef<FeatureAdsControllerData>>;
    explicit AdsCondition(FeatureAdsControllerData& featureAdsControllerData)
        : featureAdsControllerData(featureAdsControllerData) {}

    std::string ConditionId() const override { return "Ads_reach"; }
    bool IsMet(const std::string& param) override;
    float GetProgress(const IConditionRecord& conditionRecord) override;

private:
    // The ad counters are read through their controller, the record's only holder.
    FeatureAdsControllerData& featureAdsControllerData;

    BOOST_DESCRIBE_CLASS(AdsCondition, (ICondition), (), (), ())
};

class NoneCondition : public ICondition {
public:
    std::string ConditionId() const override { return ""; }
    bool IsMet(const std::string&) override { return true; }
    float GetProgress(const IConditionRecord&) override { return 1; }

    BOOST_DESCRIBE_CLASS(NoneCondition, (ICondition), (), (), ())
};

} // namespace features
