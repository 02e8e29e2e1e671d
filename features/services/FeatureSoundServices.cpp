/*
 * Forwards sound and music requests to the audio service, which is looked up anew on each call,
 * and remembers the last play list requested.
 */
#include "features/services/FeatureSoundServices.h"

#include "foundation/audio/AudioService.h"

namespace features {

void FeatureSoundServices::PlaySound(const std::string& key) {
    if (auto* audio = foundation::AudioService::Instance()) audio->PlaySound(key, false, 1.0f, 1.0f, false);
}

void FeatureSoundServices::StopSound(const std::string& /*key*/) {
    if (auto* audio = foundation::AudioService::Instance()) audio->StopAllSound();
}

void FeatureSoundServices::PlayMusic(const std::string& playList) {
    auto* audio = foundation::AudioService::Instance();
    if (!audio) return;
    audio->PlayPlayList(playList, false, 1.0f, 1.0f, false);
    // The key is not compared with the previous one, so repeating it sends a new request.
    currentPlayList_ = playList;
}

} // namespace features
