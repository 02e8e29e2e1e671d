// The clips the build synthesises, made loadable through the asset library: each WAV of the
// generated audio folder under its clip name, which is also the clip's asset key.
#pragma once

#include <filesystem>

namespace game {

// Registers the folder's clips whose keys the asset catalog does not hold yet; keys already there
// (a test's own clips, say) stay as they are. Runs as often as asked.
void RegisterGeneratedClips();
void RegisterGeneratedClips(const std::filesystem::path& folder);

} // namespace game
