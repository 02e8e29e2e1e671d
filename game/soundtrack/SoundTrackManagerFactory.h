// Makes the sound-track manager that a level's mode names, through a scene container, and
// registers it for that container's frame tick.
#pragma once

#include <memory>
#include <string>

#include "game/soundtrack/ISoundTrackManager.h"
#include "platform/di/DiContainer.h"

namespace game {

struct SoundTrackManagerFactory {
    static constexpr const char* FirstTrackMode = "SoundTrackLoopsBaseOnFirstTrack";
    static constexpr const char* FixedBeatMode = "SoundTrackManagerBaseOnFixedBeatTime";

    // Whether `mode` names a manager Create makes.
    static bool NamesManager(const std::string& mode) { return mode == FirstTrackMode || mode == FixedBeatMode; }

    // None for a mode that names no manager.
    static std::shared_ptr<ISoundTrackManager> Create(const std::string& mode, platform::di::DiContainer& container);
};

} // namespace game
