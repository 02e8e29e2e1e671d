// The game's data and progress records, its audio service, sound-track managers and controller.
#include "game/RegisterTypeGroups.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/controller/GameController.h"
#include "game/creative/GameCreative.h"
#include "game/progress/GameProgressDataController.h"
#include "game/soundtrack/IndependentSoundTrackManager.h"
#include "game/soundtrack/ScheduledSoundTrackManagers.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/soundtrack/SoundTrackManagerForceUpdateAtFixedBeatTime.h"
#include "game/state/GameDataState.h"
#include "platform/di/Injectable.h"

namespace game {

// The calls run in discovery order, so a new class should be placed with that order in mind rather
// than appended by habit.
void RegisterGameStateTypes(platform::TypeRegistry& registry) {
    registry.Register<GameDataState>();
    // The progress record goes through the features layer's own helper, unlike GameDataState
    // above, which is registered directly.
    features::RegisterFeatureRecord<GameProgressData>(registry);
    platform::di::RegisterInjectable<GameProgressDataController>(registry);
    // The constructor takes five shared services, which the class lists in its Inject alias; it is
    // registered as injectable rather than with a plain Register.
    platform::di::RegisterInjectable<AudioServiceGroovlin>(registry);
    // The sound-track types use plain registration, with the interface and BaseSoundTrack entered
    // before the concrete managers.
    registry.Register<ISoundTrackManager>();
    registry.Register<BaseSoundTrack>();
    registry.Register<SoundTrackLoopsBaseOnFirstTrack>();
    registry.Register<SoundTrackManagerBaseOnFixedBeatTime>();
    registry.Register<SoundTrackManagerForceUpdateAtFixedBeatTime>();
    registry.Register<SoundTrackManagerPreplay>();
    registry.Register<IndependentSoundTrackManager>();
    registry.Register<SoundTrackManager>();
    // These two interfaces are entered just ahead of the injectable GameController.
    registry.Register<IReloadOnGameReset>();
    registry.Register<IGameController>();
    platform::di::RegisterInjectable<GameController>(registry);
    platform::di::RegisterInjectable<GameCreative>(registry);
}

} // namespace game
