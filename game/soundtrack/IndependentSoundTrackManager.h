// A manager without a grid: every track loops on its own from the moment it is added.
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <string>
#include <vector>

#include "game/soundtrack/SoundTrackManagerBase.h"
#include "platform/di/Deps.h"

namespace foundation {
class IAudioService;
}

namespace game {

class SkeletonSkinService;

struct IndependentSoundTrack {
    // Throws ArgumentNullException for an empty name or a source that is none.
    IndependentSoundTrack(std::string soundName, SoundSourceRef audioSource);
    std::string SoundName;
    SoundSourceRef AudioSource;
};

class IndependentSoundTrackManager : public SoundTrackManagerBase {
public:
    using Inject = platform::di::Deps<foundation::IAudioService, SkeletonSkinService>;
    // Throws ArgumentNullException without an audio service.
    IndependentSoundTrackManager(std::shared_ptr<foundation::IAudioService> audioService, std::shared_ptr<SkeletonSkinService> skinService);

    void BindData() override {}
    void AddSoundTrack(const SoundSourceRef& sender) override;
    // Throws ArgumentNullException for a source that is none.
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    // This manager reports no start; the handler is kept for the contract.
    // Makes the skin composer forget every figure.
    void Dispose() override;

    const std::vector<IndependentSoundTrack>& Tracks() const { return independentTracks; }

private:
    std::shared_ptr<foundation::IAudioService> audioService;
    std::shared_ptr<SkeletonSkinService> skinService;
    std::vector<IndependentSoundTrack> independentTracks;
};
BOOST_DESCRIBE_STRUCT(IndependentSoundTrackManager, (ISoundTrackManager), ())

} // namespace game
