/*
 * Picks the concrete sound-track manager for a mode string, has the container build it and starts
 * its frame tick before handing it out.
 */
#include "game/soundtrack/SoundTrackManagerFactory.h"

#include "foundation/audio/IAudioService.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/state/GameDataState.h"

namespace game {

std::shared_ptr<ISoundTrackManager> SoundTrackManagerFactory::Create(const std::string& mode, platform::di::DiContainer& container) {
    std::shared_ptr<BaseSoundTrack> manager;
    if (mode == FirstTrackMode) manager = container.Instantiate<SoundTrackLoopsBaseOnFirstTrack>();
    else if (mode == FixedBeatMode) manager = container.Instantiate<SoundTrackManagerBaseOnFixedBeatTime>();
    else return nullptr;
    manager->StartTicking();
    // BaseSoundTrack and the interface are separate bases of the manager, so this sideways cast
    // has to be dynamic.
    return std::dynamic_pointer_cast<ISoundTrackManager>(manager);
}

} // namespace game
