#include "game/RegisterTypes.h"

#include "game/audio/AudioServiceGroovlin.h"
#include "game/audio/GeneratedClipLoader.h"
#include "game/blueprints/RegisterBlueprints.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/IndependentSoundTrackManager.h"
#include "game/soundtrack/ScheduledSoundTrackManagers.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/soundtrack/SoundTrackManagerForceUpdateAtFixedBeatTime.h"
#include "game/state/GameDataState.h"

namespace game {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<SkeletonSkinService>();
    RegisterBlueprints(registry);
    registry.Register<GameDataState>();
    registry.Register<IGameAudioService>();
    registry.Register<IAudioClipLoader>();
    registry.Register<GeneratedClipLoader>();
    registry.Register<AudioServiceGroovlin>();
    registry.Register<ISoundTrackManager>();
    registry.Register<BaseSoundTrack>();
    registry.Register<SoundTrackLoopsBaseOnFirstTrack>();
    registry.Register<SoundTrackManagerBaseOnFixedBeatTime>();
    registry.Register<SoundTrackManagerForceUpdateAtFixedBeatTime>();
    registry.Register<SoundTrackManagerPreplay>();
    registry.Register<IndependentSoundTrackManager>();
    registry.Register<SoundTrackManager>();
}

} // namespace game
