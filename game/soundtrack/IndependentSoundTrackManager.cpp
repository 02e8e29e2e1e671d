/*
 * Loops each added source on its own: AddSoundTrack turns looping on, records the source and
 * starts it through the audio service, with no tick or shared clock involved. RemoveSoundTrack
 * drops the record, stops the source and resets its slot.
 */
#include "game/soundtrack/IndependentSoundTrackManager.h"

#include "foundation/utility/Exceptions.h"
#include "foundation/audio/IAudioService.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/BaseSoundTrack.h"

namespace game {

IndependentSoundTrack::IndependentSoundTrack(std::string soundName, SoundSourceRef audioSource)
    : SoundName(std::move(soundName)), AudioSource(std::move(audioSource)) {
    // Tests the members, because the parameters of nearly the same name have been moved from by
    // now.
    if (SoundName.empty()) throw foundation::ArgumentNullException("soundName");
    if (!AudioSource) throw foundation::ArgumentNullException("audioSource");
}

IndependentSoundTrackManager::IndependentSoundTrackManager(std::shared_ptr<foundation::IAudioService> audioService,
                                                           std::shared_ptr<SkeletonSkinService> skinService)
    : audioService(std::move(audioService)), skinService(std::move(skinService)) {
    // Without "this->" the name would mean the moved-from parameter, which is null by now, and the
    // check would throw every time.
    if (!this->audioService) throw foundation::ArgumentNullException("audioService");
}

void IndependentSoundTrackManager::AddSoundTrack(const SoundSourceRef& sender) {
    if (!sender) throw foundation::ArgumentNullException("sender");
    if (!sender->clip()) throw foundation::InvalidOperationException("The AudioSource must have an AudioClip assigned.");
    sender->SetLoop(true);
    std::string name = sender->clip()->name();
    // A clip with an empty name makes the record's constructor throw here, before anything plays.
    independentTracks.emplace_back(name, sender);
    audioService->PlaySound(name, sender);
}

void IndependentSoundTrackManager::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) throw foundation::ArgumentNullException("audioSource");
    // Drops every record of the source, so one removal undoes repeated adds.
    std::erase_if(independentTracks, [&](const IndependentSoundTrack& t) { return t.AudioSource.Get() == audioSource.Get(); });
    audioSource->Stop();
    if (skinService) ResetSlot(*skinService, audioSource);
}

void IndependentSoundTrackManager::Dispose() {
    if (skinService) skinService->Dispose();
}

} // namespace game
