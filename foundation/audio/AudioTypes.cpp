/*
 * Enters the audio contract and then the service, registered as injectable, into whatever type
 * registry the caller passes in.
 */
#include "foundation/audio/AudioTypes.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/di/Injectable.h"

namespace foundation {

void RegisterAudioTypes(platform::TypeRegistry& registry) {
    registry.Register<IAudioService>();
    platform::di::RegisterInjectable<AudioService>(registry);
}

} // namespace foundation
