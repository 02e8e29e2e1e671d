// What to load ahead of a scene change: per row the source and target scenes, whether the row is
// loaded only on request or at start, and the asset keys by kind. Keyed by Id; follows the
// blueprint configuration (packaged resources or the downloaded archive).
#pragma once

#include <boost/describe.hpp>

#include <string>
#include <vector>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"

namespace features {

struct FeaturePreloadRecord {
    std::string Id;
    std::string SourceScene;
    // Texts holding a flag; read them through the two operations below.
    std::string IsManuallyLoadOnly;
    std::string IsStartLoad;
    std::string TargetScene;
    std::vector<std::string> ListGameObject;
    std::vector<std::string> ListTextures;
    std::vector<std::string> ListSprite;
    std::vector<std::string> ListDataAssets;
    std::vector<std::string> ListTextAssets;
    std::vector<std::string> ListAudioClips;

    // "True" or "False" in any letter case, blanks around ignored; any other text is false.
    bool IsManuallyLoadOnlyBool() const;
    bool IsStartLoadBool() const;
};
BOOST_DESCRIBE_STRUCT(FeaturePreloadRecord, (),
                      (Id, SourceScene, IsManuallyLoadOnly, IsStartLoad, TargetScene, ListGameObject, ListTextures,
                       ListSprite, ListDataAssets, ListTextAssets, ListAudioClips))

class FeaturePreloadBlueprint : public blueprint::GenericBlueprintReaderByRow<std::string, FeaturePreloadRecord> {
    using Base = blueprint::GenericBlueprintReaderByRow<std::string, FeaturePreloadRecord>;
    BOOST_DESCRIBE_CLASS(FeaturePreloadBlueprint, (Base), (), (), ())
};

} // namespace features
