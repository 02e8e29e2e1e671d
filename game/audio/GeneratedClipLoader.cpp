/*
 * Turns a key into a file path under one folder and keeps each loaded clip in a map, so a repeated
 * key is answered without reading the file again. Bad keys, missing files and load errors all come
 * back through the returned task. The map has no lock, so calls must not overlap between threads.
 */
#include "game/audio/GeneratedClipLoader.h"

#include <stdexcept>

namespace game {

GeneratedClipLoader::GeneratedClipLoader() : GeneratedClipLoader(GROOVLIN_GENERATED_AUDIO_DIR) {}

GeneratedClipLoader::GeneratedClipLoader(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool GeneratedClipLoader::IsValidKey(const std::string& key) {
    if (key.empty() || key == "." || key == "..") return false;
    // A NUL inside the key would cut the path short at the system call.
    return key.find_first_of("/\\") == std::string::npos && key.find('\0') == std::string::npos;
}

platform::Task<platform::AudioClipPtr> GeneratedClipLoader::LoadClip(const std::string& key) {
    if (auto it = clips_.find(key); it != clips_.end()) return platform::FromResult(it->second);
    try {
        if (!IsValidKey(key)) throw std::invalid_argument("Not an audio clip key: \"" + key + "\"");
        auto path = folder_ / (key + ".wav");
        if (!std::filesystem::exists(path)) throw std::runtime_error("No audio clip under the key \"" + key + "\"");
        auto clip = platform::AudioClip::LoadWav(path.string(), key);
        // Stored only after a successful load, so a failed key is tried afresh next time.
        clips_.emplace(key, clip);
        return platform::FromResult(std::move(clip));
    } catch (...) {
        return platform::Task<platform::AudioClipPtr>::FromException(std::current_exception());
    }
}

} // namespace game
