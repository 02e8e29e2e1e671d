// The only holder of FeatureIAPOwnerPackData: the purchase packs the player owns, each once.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>

#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/di/Deps.h"

namespace features {

class FeatureIAPOwnerPackControllerData : public IFeatureControllerData {
public:
    using Inject = platform::di::Deps<FeatureIAPOwnerPackData>;
    explicit FeatureIAPOwnerPackControllerData(std::shared_ptr<FeatureIAPOwnerPackData> featureIAPOwnerPackData);

    // An owned pack is not added again.
    void AddPack(const std::string& packId);
    bool IsOwnerPack(const std::string& packId) const;

private:
    std::shared_ptr<FeatureIAPOwnerPackData> featureIAPOwnerPackData;

    BOOST_DESCRIBE_CLASS(FeatureIAPOwnerPackControllerData, (IFeatureControllerData), (), (), (featureIAPOwnerPackData))
};

} // namespace features
