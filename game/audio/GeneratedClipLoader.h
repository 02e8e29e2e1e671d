// Clips by asset key from the folder of synthesised clips (<folder>/<key>.wav), each read once and
// kept. The clip's name is its key.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "game/audio/IAudioClipLoader.h"

namespace game {

class GeneratedClipLoader : public IAudioClipLoader {
public:
    // The build's generated audio folder.
    GeneratedClipLoader();
    explicit GeneratedClipLoader(std::filesystem::path folder);

    platform::Task<platform::AudioClipPtr> LoadClip(const std::string& key) override;

    // Keys are file names inside the folder; anything that could leave it is refused.
    static bool IsValidKey(const std::string& key);

private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, platform::AudioClipPtr> clips_;
};
BOOST_DESCRIBE_STRUCT(GeneratedClipLoader, (IAudioClipLoader), ())

} // namespace game
