/*
 * Plays sounds and one music track by awaiting a clip from the asset library and a source from the
 * pool, then handing both to the sound manager. The public play calls start detached coroutines,
 * which carry a cancellation token and check it after their waits, because the service may be
 * destroyed meanwhile. Looping sounds and the music keep their source until they are stopped; a
 * one-shot returns its source once the clip's length has passed. Volume levels follow the sound
 * settings from the moment the user data signal arrives.
 */
#include "foundation/audio/AudioService.h"

#include <algorithm>

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/audio/SoundManagerExtensions.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "platform/async/Awaitables.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/GameObject.h"

namespace foundation {

namespace {
// Hands out the slot itself by reference, so that the constructor and destructor can write to it.
AudioService*& CurrentInstance() {
    static AudioService* instance = nullptr;
    return instance;
}
} // namespace

AudioService::AudioService(std::shared_ptr<platform::di::SignalBus> signalBus,
                           std::shared_ptr<SoundSetting> soundSetting, std::shared_ptr<IGameAssets> gameAssets,
                           std::shared_ptr<ObjectPoolManager> objectPoolManager,
                           std::shared_ptr<ILogService> logService)
    : gameAssets(std::move(gameAssets)),
      objectPoolManager(std::move(objectPoolManager)),
      logService(std::move(logService)),
      signalBus(std::move(signalBus)),
      soundSetting(std::move(soundSetting)) {
    CurrentInstance() = this;
}

AudioService::~AudioService() {
    // Only the current holder clears the slot: if A and then B were constructed, destroying A
    // leaves B in place.
    if (CurrentInstance() == this) CurrentInstance() = nullptr;
    // The signal subscription ends first, so no new settings group can appear while the existing
    // ones are disposed.
    userDataLoaded_.End();
    for (auto& group : replacedGroups_) group->Dispose();
    if (compositeDisposable) compositeDisposable->Dispose();
    alive_.Cancel();
}

AudioService* AudioService::Instance() { return CurrentInstance(); }

void AudioService::Initialize() {
    userDataLoaded_ = signalBus->Subscribe<UserDataLoadedSignal>([this] { SubscribeMasterAudio(); });
}

void AudioService::Dispose() {
    if (compositeDisposable) compositeDisposable->Dispose();
}

void AudioService::SubscribeMasterAudio() {
    auto group = std::make_shared<platform::CompositeDisposable>();
    group->Add(soundSetting->MusicValue.Subscribe([this](const float& value) { SetMusicValue(value); }));
    group->Add(soundSetting->SoundValue.Subscribe([this](const float& value) { SetSoundValue(value); }));
    if (compositeDisposable) replacedGroups_.push_back(compositeDisposable);
    compositeDisposable = std::move(group);
    // Brings both levels in line at once. These calls go straight to the sound manager, so
    // overrides of SetMusicValue and SetSoundValue are not reached by them.
    SoundManager::SetMusicVolume(soundSetting->MusicValue.Value());
    SoundManager::SetSoundVolume(soundSetting->SoundValue.Value());
}

void AudioService::SetSoundValue(float value) { SoundManager::SetSoundVolume(value); }
void AudioService::SetMusicValue(float value) { SoundManager::SetMusicVolume(value); }

// The name is taken by value because the coroutine can outlive the caller's string; the other
// coroutines here do the same.
platform::Task<platform::AudioClipPtr> AudioService::LoadClip(std::string name) {
    co_return co_await gameAssets->LoadAssetAsync<platform::AudioClip>(name, true, "");
}

platform::Task<AudioSourceRef> AudioService::GetAudioSource() {
    AudioSourceRef source = co_await objectPoolManager->Spawn<platform::AudioSource>(AudioSourceKey);
    // A recycled source may still carry the clip and volume of its last use, as GiveBack resets
    // neither.
    source->SetClip(nullptr);
    source->SetVolume(1);
    co_return source;
}

void AudioService::GiveBack(const AudioSourceRef& source) {
    // The sound manager must let go before recycling, because the pool may then hand the same
    // source to another sound.
    SoundManager::ForgetSource(source);
    if (source) objectPoolManager->Recycle(platform::Ref<platform::GameObject>(source->gameObject()));
}

// ---- sounds

void AudioService::PlaySound(const std::string& name, const AudioSourceRef& sender) {
    PlaySoundOnSender(name, sender, alive_.Token()).Forget();
}

// Plays on the caller's own source, so nothing is taken from the pool or given back.
platform::Task<> AudioService::PlaySoundOnSender(std::string name, AudioSourceRef sender,
                                                 platform::CancellationToken alive) {
    auto clip = co_await LoadClip(name);
    alive.ThrowIfCancellationRequested();
    SoundManagerExtensions::PlayOneShotSoundManaged(sender, clip, 1.0f, false);
}

void AudioService::PlaySound(const std::string& name, bool isLoop, float volumeScale, float fadeSeconds,
                             bool /*isAverage*/) {
    PlaySoundPooled(name, isLoop, volumeScale, fadeSeconds, alive_.Token()).Forget();
}

platform::Task<> AudioService::PlaySoundPooled(std::string name, bool isLoop, float volumeScale, float fadeSeconds,
                                               platform::CancellationToken alive) {
    auto clip = co_await LoadClip(name);
    alive.ThrowIfCancellationRequested();
    AudioSourceRef source = co_await GetAudioSource();
    alive.ThrowIfCancellationRequested();

    if (isLoop) {
        // The check comes after both waits on purpose. Two calls for the same name may load side
        // by side; whichever arrives second finds the first one's entry, returns its unused source
        // and stops. Checked before loading, both would pass.
        auto known = std::find_if(loopingSoundNameToSources.begin(), loopingSoundNameToSources.end(),
                                  [&name](const auto& entry) { return entry.first == name; });
        if (known != loopingSoundNameToSources.end()) {
            logService->Warning("You already played  looping - " + name + "!!!!, do you want to play it again?");
            GiveBack(source);
            co_return;
        }
        source->SetClip(clip);
        SoundManagerExtensions::PlayLoopingSoundManaged(source, volumeScale, fadeSeconds);
        // The entry keeps the source out of the pool until StopAllSound gives it back.
        loopingSoundNameToSources.emplace_back(name, source);
        co_return;
    }

    SoundManagerExtensions::PlayOneShotSoundManaged(source, clip, volumeScale, false);
    // Holds the source for as long as the clip lasts, so a 2.5 second clip returns it after 2.5
    // seconds; without a clip the wait is zero. StopAllSound does not shorten this wait.
    co_await platform::Delay(clip ? clip->length() : 0.0f, platform::DelayType::DeltaTime, alive);
    GiveBack(source);
}

void AudioService::StopAllSound() {
    SoundManager::StopAllLoopingSounds();
    SoundManager::StopAllNonLoopingSounds();
    SoundManager::StopAllOneShotSound();
    // The list is emptied before any source is given back; the explicit clear is needed because a
    // moved-from vector has no guaranteed content.
    auto sources = std::move(loopingSoundNameToSources);
    loopingSoundNameToSources.clear();
    for (auto& [name, source] : sources) GiveBack(source);
}

void AudioService::StopAll() {
    StopAllSound();
    StopPlayList();
}

// ---- music

void AudioService::PlayPlayList(const std::string& musicName, bool /*random*/, float volumeScale, float fadeSeconds,
                                bool persist) {
    StopPlayList();
    // Each request takes the next number. If request 1 is still loading when request 2 starts, it
    // later compares 1 with 2 and gives up.
    PlayMusicByKey(musicName, volumeScale, fadeSeconds, persist, ++playListRequest_, alive_.Token()).Forget();
}

void AudioService::PlayPlayList(const platform::AudioClipPtr& audioClip, bool /*random*/, float volumeScale,
                                float fadeSeconds, bool persist) {
    StopPlayList();
    PlayMusicClip(audioClip, volumeScale, fadeSeconds, persist, ++playListRequest_, alive_.Token()).Forget();
}

platform::Task<> AudioService::PlayMusicByKey(std::string musicName, float volumeScale, float fadeSeconds,
                                              bool persist, unsigned request, platform::CancellationToken alive) {
    auto clip = co_await LoadClip(musicName);
    alive.ThrowIfCancellationRequested();
    // The request number is not checked here, since PlayMusicClip does so before taking a source.
    co_await PlayMusicClip(std::move(clip), volumeScale, fadeSeconds, persist, request, alive);
}

platform::Task<> AudioService::PlayMusicClip(platform::AudioClipPtr clip, float volumeScale, float fadeSeconds,
                                             bool persist, unsigned request, platform::CancellationToken alive) {
    // Only the latest play-list request may become the music: an earlier one still loading would
    // otherwise play on with nothing left to stop it.
    if (request != playListRequest_) co_return;
    AudioSourceRef source = co_await GetAudioSource();
    // Must precede the comparison below, which reads a member of the service.
    alive.ThrowIfCancellationRequested();
    // Checked again because a later request may have started during the wait for the source; by
    // now a source is held and has to go back.
    if (request != playListRequest_) {
        GiveBack(source);
        co_return;
    }
    musicAudioSource = source;
    source->SetClip(clip);
    SoundManagerExtensions::PlayLoopingMusicManaged(source, volumeScale, fadeSeconds, persist);
}

void AudioService::StopPlayList() {
    if (!musicAudioSource) {
        musicAudioSource.Reset();
        return;
    }
    AudioSourceRef source = musicAudioSource;
    // The music is stopped while the source still has its clip, and the source is recycled last,
    // when nothing here uses it any more.
    SoundManagerExtensions::StopLoopingMusicManaged(source);
    source->SetClip(nullptr);
    GiveBack(source);
    musicAudioSource.Reset();
}

void AudioService::StopAllPlayList() { StopPlayList(); }

// Like the other play-list controls below, this does nothing while no music source is held. A
// value set while the music is still loading is not remembered for it.
void AudioService::SetPlayListTime(float time) {
    if (musicAudioSource) musicAudioSource->SetTime(time);
}

// The value -1 tells "no music" apart from music at position 0.
float AudioService::GetPlayListTime() { return musicAudioSource ? musicAudioSource->time() : -1.0f; }

void AudioService::SetPlayListPitch(float pitch) {
    if (musicAudioSource) musicAudioSource->SetPitch(pitch);
}

void AudioService::SetPlayListLoop(bool isLoop) {
    if (musicAudioSource) musicAudioSource->SetLoop(isLoop);
}

void AudioService::PausePlayList() {
    if (musicAudioSource) musicAudioSource->Pause();
}

void AudioService::ResumePlayList() {
    if (musicAudioSource) musicAudioSource->Play();
}

bool AudioService::IsPlayingPlayList() { return musicAudioSource && musicAudioSource->isPlaying(); }

void AudioService::PauseEverything() {
    SoundManager::PauseAll();
    platform::AudioListener::SetPause(true);
}

// Undoes PauseEverything in reverse order: the listener first, then the sound manager's sources.
void AudioService::ResumeEverything() {
    platform::AudioListener::SetPause(false);
    SoundManager::ResumeAll();
}

} // namespace foundation
