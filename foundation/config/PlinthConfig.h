// The kit's build-time configuration asset ("GameConfigs/PlinthConfig"): the game's identity texts
// and a list of typed configuration entries that other subsystems look up by their class.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <boost/describe.hpp>

#include "platform/core/Console.h"
#include "platform/core/TypeName.h"

namespace foundation {

// Marker of an entry of the kit configuration.
class IGameConfig {
public:
    virtual ~IGameConfig() = default;
    BOOST_DESCRIBE_CLASS(IGameConfig, (), (), (), ())
};

class PlinthConfig {
public:
    static constexpr const char* ResourcePath = "GameConfigs/PlinthConfig";

    std::string configVersion;
    // Credentials are settings of the asset, empty unless the asset sets them, and never logged.
    std::string apiKey;
    std::string gameName;
    std::string gameId;
    std::vector<std::shared_ptr<IGameConfig>> gameConfigs;

    const std::string& ConfigVersion() const { return configVersion; }
    const std::string& APIKey() const { return apiKey; }
    const std::string& GameName() const { return gameName; }
    const std::string& GameId() const { return gameId; }

    // The entry whose class is exactly T, else none (with a console line).
    template <class T>
    std::shared_ptr<T> GetGameConfig() const {
        if (typeToGameConfig) {
            auto it = typeToGameConfig->find(typeid(T));
            if (it != typeToGameConfig->end()) return std::static_pointer_cast<T>(it->second);
        }
        platform::Console::Info("Don't find any game config with type = " +
                                platform::ShortTypeName(platform::QualifiedTypeName<T>()));
        return nullptr;
    }

    bool HasGameConfig(std::type_index type) const { return typeToGameConfig && typeToGameConfig->count(type) > 0; }
    template <class T>
    bool HasGameConfig() const { return HasGameConfig(typeid(T)); }

    // The engine enables the asset once it is loaded: the index is built then.
    void OnEnable() { RefreshData(); }

private:
    // Rebuilds the index from the entry list. A second entry of one class, or an empty slot, stops
    // the rebuild with an error, leaving the entries before it.
    void RefreshData();

    std::optional<std::unordered_map<std::type_index, std::shared_ptr<IGameConfig>>> typeToGameConfig;

    BOOST_DESCRIBE_CLASS(PlinthConfig, (), (configVersion, apiKey, gameName, gameId, gameConfigs), (), ())
};

} // namespace foundation
