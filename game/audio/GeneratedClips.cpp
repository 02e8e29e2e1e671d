/*
 * Walks one folder, without its subfolders, and uses each WAV file's name minus the extension as
 * its catalog key.
 */
#include "game/audio/GeneratedClips.h"

#include "platform/assets/AssetSystem.h"

namespace game {

void RegisterGeneratedClips() { RegisterGeneratedClips(GROOVLIN_GENERATED_AUDIO_DIR); }

void RegisterGeneratedClips(const std::filesystem::path& folder) {
    auto& catalog = platform::AssetSystem::Catalog();
    std::error_code error;
    // With an error code passed, a missing folder gives an empty loop instead of an exception.
    for (auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (!item.is_regular_file() || item.path().extension() != ".wav") continue;
        std::string key = item.path().stem().string();
        if (!catalog.Contains(key)) catalog.RegisterAudioClip(key, item.path());
    }
}

} // namespace game
