/*
 * Enters the shop, purchase pack and preload tables in the registry it is given, along with their
 * row records. RegisterFeatureBlueprints calls it last, so callers of that function need not call
 * it themselves.
 */
#include "features/blueprints/RegisterFeatureBlueprints.h"

#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "features/blueprints/FeaturePreloadBlueprint.h"
#include "features/blueprints/FeatureShopBlueprint.h"
#include "features/blueprints/FeatureShopPackBlueprint.h"

namespace features {

void RegisterFeatureShopBlueprints(platform::TypeRegistry& registry) {
    using blueprint::BlueprintReaderAttribute;
    using blueprint::BlueprintScope;
    using blueprint::CsvHeaderKeyAttribute;
    using blueprint::RegisterBlueprintType;
    RegisterBlueprintType<FeatureShopRecord>(registry);
    RegisterBlueprintType<FeatureShopBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeatureTemplateShop", true, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Id"));
    // A pack's rewards are nested rows, not a table of their own, so the key column sits on the
    // record itself and no source name is given. A row with an empty RewardType cell adds no
    // reward to its pack.
    RegisterBlueprintType<FeatureRewardBlueprintData>(registry).Attr(CsvHeaderKeyAttribute("RewardType"));
    RegisterBlueprintType<FeatureShopPackRecord>(registry);
    RegisterBlueprintType<FeatureShopPackBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeatureTemplateShopIAP", true, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Id"));
    RegisterBlueprintType<FeaturePreloadRecord>(registry);
    // The false here lets this table come from the downloaded archive when the configuration says
    // so, unlike the two shop tables above.
    RegisterBlueprintType<FeaturePreloadBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeaturePreload", false, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Id"));
}

} // namespace features
