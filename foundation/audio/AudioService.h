// The kit's audio service: plays sounds and one music play list by asset key through the sound
// manager, on audio sources taken from the pool of the "AudioSource" template, and keeps the sound
// manager's levels equal to the stored sound settings once the player's data is loaded. The game's
// service derives from it and overrides the play operations.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/audio/IAudioService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "platform/reactive/Disposable.h"

namespace foundation {

class SoundSetting;
class IGameAssets;
class ObjectPoolManager;
class ILogService;

class AudioService : public IAudioService, public platform::di::IInitializable, public platform::di::IDisposable {
public:
    static constexpr const char* AudioSourceKey = "AudioSource";

    using Inject = platform::di::Deps<platform::di::SignalBus, SoundSetting, IGameAssets, ObjectPoolManager, ILogService>;

    AudioService(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<SoundSetting> soundSetting,
                 std::shared_ptr<IGameAssets> gameAssets, std::shared_ptr<ObjectPoolManager> objectPoolManager,
                 std::shared_ptr<ILogService> logService);
    // Ends the detached work still waiting, so none of it comes back to a service that is gone.
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The most recently constructed audio service (base or derived); none once it is destroyed.
    static AudioService* Instance();

    // The play operations stay overridable; a derived service changes what every holder gets.
    void PlaySound(const std::string& name, const AudioSourceRef& sender) override;
    void PlaySound(const std::string& name, bool isLoop = false, float volumeScale = 1.0f, float fadeSeconds = 1.0f,
                   bool isAverage = false) override;
    void StopAllSound() final;
    void StopAll() final;
    void PlayPlayList(const std::string& musicName, bool random = false, float volumeScale = 1.0f,
                      float fadeSeconds = 1.0f, bool persist = false) override;
    void PlayPlayList(const platform::AudioClipPtr& audioClip, bool random = false, float volumeScale = 1.0f,
                      float fadeSeconds = 1.0f, bool persist = false) override;
    void StopPlayList() final;
    void SetPlayListTime(float time) final;
    float GetPlayListTime() final;
    void SetPlayListPitch(float pitch) final;
    void SetPlayListLoop(bool isLoop) final;
    void PausePlayList() final;
    void ResumePlayList() final;
    bool IsPlayingPlayList() final;
    void StopAllPlayList() final;
    void PauseEverything() final;
    void ResumeEverything() final;

    void Initialize() override;
    void Dispose() override;

    // The source of the current music; none when no music plays.
    const AudioSourceRef& MusicAudioSource() const { return musicAudioSource; }
    // The looping sounds started by name and not yet stopped, in start order.
    const std::vector<std::pair<std::string, AudioSourceRef>>& LoopingSoundNameToSources() const {
        return loopingSoundNameToSources;
    }

protected:
    virtual void SetSoundValue(float value);
    virtual void SetMusicValue(float value);

    // The clip of asset key `name`, released with the scene active when its load completes.
    platform::Task<platform::AudioClipPtr> LoadClip(std::string name);
    // A pooled source, without clip, at full volume.
    platform::Task<AudioSourceRef> GetAudioSource();
    // Back to the pool, after the sound manager has let go of every entry of it.
    void GiveBack(const AudioSourceRef& source);

    std::shared_ptr<IGameAssets> gameAssets;
    std::shared_ptr<ObjectPoolManager> objectPoolManager;
    std::shared_ptr<ILogService> logService;

private:
    void SubscribeMasterAudio();
    platform::Task<> PlaySoundOnSender(std::string name, AudioSourceRef sender, platform::CancellationToken alive);
    platform::Task<> PlaySoundPooled(std::string name, bool isLoop, float volumeScale, float fadeSeconds,
                                     platform::CancellationToken alive);
    platform::Task<> PlayMusicByKey(std::string musicName, float volumeScale, float fadeSeconds, bool persist,
                                    unsigned request, platform::CancellationToken alive);
    platform::Task<> PlayMusicClip(platform::AudioClipPtr clip, float volumeScale, float fadeSeconds, bool persist,
                                   unsigned request, platform::CancellationToken alive);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<SoundSetting> soundSetting;
    std::shared_ptr<platform::CompositeDisposable> compositeDisposable;
    std::vector<std::pair<std::string, AudioSourceRef>> loopingSoundNameToSources;
    AudioSourceRef musicAudioSource;

    platform::Subscription userDataLoaded_;
    // Groups replaced by a later firing keep running, as the service promises; they end with it.
    std::vector<std::shared_ptr<platform::CompositeDisposable>> replacedGroups_;
    // Counts play-list requests: a request that finds a later one started gives up its source.
    unsigned playListRequest_ = 0;
    platform::CancellationTokenSource alive_;
};
BOOST_DESCRIBE_STRUCT(AudioService, (IAudioService, platform::di::IInitializable, platform::di::IDisposable), ())

} // namespace foundation
