// LoadAssetsByLabelOperation: loads every asset carrying one label and registers each in the asset
// library's maps under the asset's identifier key (GUID), so later loads by that key are served from
// the library's cache. Its result is the list of the label's load handles, in location order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "platform/assets/AssetOperation.h"

namespace foundation {

class LoadAssetsByLabelOperation : public platform::AssetOperation<std::vector<platform::AssetHandle>> {
public:
    // An absent map is replaced by an empty one of the operation's own.
    LoadAssetsByLabelOperation(std::shared_ptr<AssetHandleMap> loadedDictionary,
                               std::shared_ptr<AssetHandleMap> loadingDictionary, std::string label);

    platform::Task<> DoTask();
    // The internal id of the key's single location; false (and an empty id) for none or several.
    static bool TryGetKeyLocationID(const platform::IResourceLocator& locator, const std::string& key,
                                    std::string& internalId);

protected:
    void Execute() override;

private:
    platform::Task<> Run();

    std::string _label;
    std::shared_ptr<AssetHandleMap> _loadedDictionary;
    std::shared_ptr<AssetHandleMap> _loadingDictionary;
};

} // namespace foundation
