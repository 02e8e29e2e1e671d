/*
 * Enters the currency, item and level tables in the type registry, then hands the same registry on
 * for the shop, reward and preload tables. Each table is registered after its row record and is
 * marked with its source name and key column.
 */
#include "features/blueprints/RegisterFeatureBlueprints.h"

#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "features/blueprints/FeatureCurrencyBlueprint.h"
#include "features/blueprints/FeatureItemBlueprint.h"
#include "features/blueprints/FeatureLevelBlueprint.h"

namespace features {

void RegisterFeatureBlueprints(platform::TypeRegistry& registry) {
    using blueprint::BlueprintReaderAttribute;
    using blueprint::BlueprintScope;
    using blueprint::CsvHeaderKeyAttribute;
    using blueprint::RegisterBlueprintType;
    // The five template tables ship with the game and are never replaced by a downloaded archive.
    RegisterBlueprintType<FeatureCurrencyRecord>(registry);
    // The second argument, true, marks the table as packaged; the preload table passes false and
    // follows the blueprint configuration instead.
    RegisterBlueprintType<FeatureCurrencyBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeatureTemplateCurrency", true, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Id"));
    RegisterBlueprintType<FeatureItemRecord>(registry);
    RegisterBlueprintType<FeatureItemBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeatureTemplateItem", true, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Id"));
    RegisterBlueprintType<FeatureLevelRecord>(registry);
    // Keyed by the Level column, matching the int32_t key of the reader, where the other tables
    // use a text Id.
    RegisterBlueprintType<FeatureLevelBlueprint>(registry)
        .Attr(BlueprintReaderAttribute("FeatureTemplateLevel", true, BlueprintScope::Both))
        .Attr(CsvHeaderKeyAttribute("Level"));
    // Without this call the shop, pack and preload tables would stay unregistered for callers of
    // this function.
    RegisterFeatureShopBlueprints(registry);
}

} // namespace features
