/*
 * Plays one-shots directly and runs looping sounds and music as fading entries, all over one
 * shared state behind static methods. A looping play makes an entry, puts it in the sound or music
 * list and scales its target by the global level; the component's Update then advances each fade
 * and drops finished entries. Without its frames no fade moves and no one-shot count is released,
 * so each play call first makes sure the component exists. A scene load, when handled, stops
 * one-shots, raises the persist tag and keeps only looping entries that are marked persistent and
 * still playing.
 */
#include "foundation/audio/SoundManager.h"

#include <algorithm>
#include <map>

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace foundation {

namespace {

using Entry = std::shared_ptr<LoopingAudioSource>;

struct SharedState {
    // Rises by one on each handled scene load; an entry with an older tag was started in an
    // earlier scene.
    int persistTag = 0;
    bool needsInitialize = true;
    platform::Ref<platform::GameObject> root;
    platform::Ref<SoundManager> instance;
    std::vector<Entry> music;
    std::vector<AudioSourceRef> musicOneShot;
    std::vector<Entry> sounds;
    std::vector<Entry> persistedSounds;  // a set: each entry at most once
    // Volumes of the counted copies by clip; the vector's size is what the duplicate cap is
    // checked against.
    std::map<platform::AudioClipPtr, std::vector<float>> soundsOneShot;
    std::vector<AudioSourceRef> listSoundOneshot;
    float soundVolume = 1;
    float musicVolume = 1;
    // Set by each frame's Update and cleared by a handled scene load, so several loads between two
    // frames count as one.
    bool updated = false;
    bool pauseSoundsOnApplicationPause = true;
    // One-shot copies still counted against their clip: each is let go once its clip's length has
    // passed in game time (a stopped clock holds it). Kept here rather than in detached waits, so
    // they end with the shared state.
    struct CountedCopy {
        platform::AudioClipPtr clip;
        float volume;
        double start;
        double seconds;
    };
    std::vector<CountedCopy> countedCopies;
};

SharedState& S() {
    static SharedState state;
    return state;
}

bool IsPlaying(const AudioSourceRef& source) { return source && source->isPlaying(); }

} // namespace

void SoundManager::EnsureCreated() {
    auto& s = S();
    // A destroyed component (the engine was reset under us) is made again, or nothing would fade.
    if (!s.needsInitialize && s.instance) return;
    s.needsInitialize = false;
    auto& go = platform::GameObject::Create(ObjectName);
    s.root = platform::Ref<platform::GameObject>(go);
    s.instance = go.AddComponent<SoundManager>();
    platform::DontDestroyOnLoad(go);
}

void SoundManager::RunOnRuntimeInitialized() {
    auto& s = S();
    s.persistTag = 0;
    s.needsInitialize = true;
    s.music.clear();
    s.musicOneShot.clear();
    s.sounds.clear();
    s.persistedSounds.clear();
    s.soundsOneShot.clear();
    s.listSoundOneshot.clear();
    s.soundVolume = 1;
    s.musicVolume = 1;
    s.updated = false;
    s.pauseSoundsOnApplicationPause = true;
    s.countedCopies.clear();
}

void SoundManager::PlayOneShotSound(const AudioSourceRef& source, const platform::AudioClipPtr& clip) {
    PlayOneShotSound(source, clip, 1.0f, false);
}

void SoundManager::PlayOneShotSound(const AudioSourceRef& source, const platform::AudioClipPtr& clip,
                                    float volumeScale, bool isAverage) {
    EnsureCreated();
    auto& s = S();
    auto& volumes = s.soundsOneShot[clip];
    // With the default cap of 10, an eleventh copy is dropped here without playing while ten are
    // still counted.
    if (static_cast<int>(volumes.size()) >= MaxDuplicateAudioClips) return;

    float volume = s.soundVolume * volumeScale;
    if (isAverage && !volumes.empty()) {
        auto [smallest, largest] = std::minmax_element(volumes.begin(), volumes.end());
        // With copies at 1.0 and 0.6 counted, the new one plays at 1.6 / 4 = 0.4, so overlapping
        // copies grow quieter. When the loudest is at 0.5 or below, the scaled volume stands.
        if (*largest > 0.5f) volume = (*largest + *smallest) / static_cast<float>(volumes.size() + 2);
    }
    volumes.push_back(volume);
    source->PlayOneShot(clip, volume);

    // The exact volume is stored so that the release can find it again in the clip's list. A null
    // clip counts for 0 seconds and is let go on the next Update.
    s.countedCopies.push_back({clip, volume, platform::Time::timeAsDouble(), clip ? clip->length() : 0.0});

    if (std::find(s.listSoundOneshot.begin(), s.listSoundOneshot.end(), source) == s.listSoundOneshot.end())
        s.listSoundOneshot.push_back(source);
}

void SoundManager::PlayLoopingSound(const AudioSourceRef& source) { PlayLoopingSound(source, 1.0f, 1.0f); }

void SoundManager::PlayLoopingSound(const AudioSourceRef& source, float volumeScale, float fadeSeconds) {
    PlayLooping(source, S().sounds, volumeScale, fadeSeconds, false, false);
    // The target must carry the global level before it is settled, and back() is the entry
    // PlayLooping has just appended.
    UpdateSounds();
    S().sounds.back()->SettleWithoutFade();
}

void SoundManager::PlayOneShotMusic(const AudioSourceRef& source, const platform::AudioClipPtr& clip) {
    PlayOneShotMusic(source, clip, 1.0f);
}

void SoundManager::PlayOneShotMusic(const AudioSourceRef& source, const platform::AudioClipPtr& clip,
                                    float volumeScale) {
    EnsureCreated();
    auto& s = S();
    // Removed and appended again, so a source stands in the list once however often it plays.
    std::erase(s.musicOneShot, source);
    source->PlayOneShot(clip, s.musicVolume * volumeScale);
    s.musicOneShot.push_back(source);
}

void SoundManager::PlayLoopingMusic(const AudioSourceRef& source) { PlayLoopingMusic(source, 1.0f, 1.0f, false); }

void SoundManager::PlayLoopingMusic(const AudioSourceRef& source, float volumeScale, float fadeSeconds,
                                    bool persist) {
    PlayLooping(source, S().music, volumeScale, fadeSeconds, persist, true);
    UpdateMusic();
    S().music.back()->SettleWithoutFade();
}

void SoundManager::PlayLooping(const AudioSourceRef& source, std::vector<Entry>& list, float volumeScale,
                               float fadeSeconds, bool persist, bool stopAll) {
    EnsureCreated();
    auto& s = S();
    // An older entry for the same source goes, or two fades would set one source's volume. With
    // stopAll the remaining entries begin to fade out while the new one fades in. The walk runs
    // backwards so that an erase does not shift entries still to be visited.
    for (size_t i = list.size(); i-- > 0;) {
        // A copy of the pointer, because the erase may drop the list's own before Stop is called.
        Entry entry = list[i];
        if (entry->AudioSource == source) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (stopAll) entry->Stop();
    }
    source->gameObject().SetActive(true);

    // The constructor stops the source, so even one that was playing starts its fade-in from 0.
    // The same duration serves both directions.
    auto entry = std::make_shared<LoopingAudioSource>(source, fadeSeconds, fadeSeconds, persist);
    // The target is the bare scale here; the calling method applies the global level afterwards
    // through UpdateSounds or UpdateMusic.
    entry->Play(volumeScale, stopAll);
    entry->Tag = s.persistTag;
    list.push_back(entry);

    if (persist) {
        auto& go = source->gameObject();
        // The prefix test keeps a source played again from being renamed twice: Theme with id 42
        // becomes PersistedBySoundManager-Theme-42 and stays so.
        if (!go.name().starts_with(PersistPrefix))
            go.SetName(std::string(PersistPrefix) + go.name() + "-" + std::to_string(go.GetInstanceID()));
        go.transform().SetParent(nullptr, true);
        platform::DontDestroyOnLoad(go);
        if (std::find(s.persistedSounds.begin(), s.persistedSounds.end(), entry) == s.persistedSounds.end())
            s.persistedSounds.push_back(entry);
    }
}

void SoundManager::StopLooping(const AudioSourceRef& source, std::vector<Entry>& list) {
    for (auto& entry : list)
        if (entry->AudioSource == source) {
            entry->Stop();
            return;
        }
    if (source) source->Stop();
}

void SoundManager::StopLoopingSound(const AudioSourceRef& source) { StopLooping(source, S().sounds); }
void SoundManager::StopLoopingMusic(const AudioSourceRef& source) { StopLooping(source, S().music); }

void SoundManager::StopAllLoopingSounds() {
    for (auto& entry : S().sounds) entry->Stop();
}

void SoundManager::StopAllLoopingMusics() {
    for (auto& entry : S().music) entry->Stop();
}

void SoundManager::StopAllNonLoopingSounds() {
    for (auto& source : S().musicOneShot)
        if (source) source->Stop();
}

void SoundManager::StopAllOneShotSound() {
    auto& list = S().listSoundOneshot;
    for (auto& source : list)
        if (source) source->Stop();
    std::erase_if(list, [](const AudioSourceRef& source) { return !source; });
}

// Looping entries fade out over their own duration, while one-shot sources are cut at once.
void SoundManager::StopAll() {
    StopAllLoopingSounds();
    StopAllNonLoopingSounds();
    StopAllLoopingMusics();
    StopAllOneShotSound();
}

void SoundManager::PauseAll() {
    for (auto& entry : S().sounds) entry->Pause();
    for (auto& entry : S().music) entry->Pause();
}

void SoundManager::ResumeAll() {
    for (auto& entry : S().sounds) entry->Resume();
    for (auto& entry : S().music) entry->Resume();
}

void SoundManager::ForgetSource(const AudioSourceRef& source) {
    auto& s = S();
    auto names = [&source](const Entry& entry) { return entry->AudioSource == source; };
    std::erase_if(s.sounds, names);
    std::erase_if(s.music, names);
    std::erase_if(s.persistedSounds, names);
    std::erase(s.musicOneShot, source);
    std::erase(s.listSoundOneshot, source);
}

float SoundManager::SoundVolume() { return S().soundVolume; }

void SoundManager::SetSoundVolume(float value) {
    if (value == S().soundVolume) return;
    S().soundVolume = value;
    UpdateSounds();
}

float SoundManager::MusicVolume() { return S().musicVolume; }

void SoundManager::SetMusicVolume(float value) {
    if (value == S().musicVolume) return;
    S().musicVolume = value;
    UpdateMusic();
}

bool SoundManager::PauseSoundsOnApplicationPause() { return S().pauseSoundsOnApplicationPause; }
void SoundManager::SetPauseSoundsOnApplicationPause(bool value) { S().pauseSoundsOnApplicationPause = value; }

// A stopping entry is skipped, since a new target above 0 would keep its fade-out from ever
// ending. For the others a scale of 0.8 at level 0.5 gives 0.4, which a finished fade takes on at
// the next Update.
void SoundManager::UpdateSounds() {
    for (auto& entry : S().sounds)
        if (!entry->Stopping) entry->TargetVolume = entry->OriginalTargetVolume * S().soundVolume;
}

void SoundManager::UpdateMusic() {
    auto& s = S();
    for (auto& entry : s.music)
        if (!entry->Stopping) entry->TargetVolume = entry->OriginalTargetVolume * s.musicVolume;
    for (auto& source : s.musicOneShot)
        if (source) source->SetVolume(s.musicVolume);
}

const std::vector<std::shared_ptr<LoopingAudioSource>>& SoundManager::Sounds() { return S().sounds; }
const std::vector<std::shared_ptr<LoopingAudioSource>>& SoundManager::Music() { return S().music; }
const std::vector<AudioSourceRef>& SoundManager::MusicOneShot() { return S().musicOneShot; }
const std::vector<AudioSourceRef>& SoundManager::ListSoundOneshot() { return S().listSoundOneshot; }
const std::vector<std::shared_ptr<LoopingAudioSource>>& SoundManager::PersistedSounds() {
    return S().persistedSounds;
}

std::vector<float> SoundManager::OneShotVolumes(const platform::AudioClipPtr& clip) {
    auto it = S().soundsOneShot.find(clip);
    return it == S().soundsOneShot.end() ? std::vector<float>{} : it->second;
}

int SoundManager::PersistTag() { return S().persistTag; }
platform::Ref<SoundManager> SoundManager::Instance() { return S().instance; }

void SoundManager::Start() {
    sceneLoaded_ = platform::SceneManager::sceneLoaded().Subscribe(
        [](platform::Scene, platform::LoadSceneMode) { OnSceneLoaded(); });
}

void SoundManager::OnDestroy() { sceneLoaded_.End(); }

void SoundManager::Update() {
    auto& s = S();
    s.updated = true;
    for (size_t i = s.sounds.size(); i-- > 0;)
        if (s.sounds[i]->Update(false)) s.sounds.erase(s.sounds.begin() + static_cast<std::ptrdiff_t>(i));

    for (size_t i = s.music.size(); i-- > 0;) {
        Entry entry = s.music[i];
        // With the source gone Update would return false for music for good, so the entry is
        // removed here.
        if (!entry || !entry->AudioSource) {
            s.music.erase(s.music.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!entry->Update(true)) continue;
        // True comes only at the end of a fade-out. Music started at tag 0 that ends after a load
        // has raised the tag to 1 has its object destroyed; music of the current tag only leaves
        // the list.
        if (entry->Tag != s.persistTag) {
            auto& go = entry->AudioSource->gameObject();
            platform::Console::Warning("Destroying persisted audio from previous scene: " + go.name());
            platform::Destroy(go);
        }
        s.music.erase(s.music.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (size_t i = s.musicOneShot.size(); i-- > 0;)
        if (!IsPlaying(s.musicOneShot[i]))
            s.musicOneShot.erase(s.musicOneShot.begin() + static_cast<std::ptrdiff_t>(i));

    ReleaseCountedCopies();
}

void SoundManager::ReleaseCountedCopies() {
    auto& s = S();
    // Slack for the frame steps summed in floating point, so a copy ends on the frame its length is reached.
    constexpr double slack = 1e-6;
    const double now = platform::Time::timeAsDouble();
    std::erase_if(s.countedCopies, [&](const SharedState::CountedCopy& copy) {
        // A 2 second clip started at 10.0 is held until game time reaches 12.0.
        if (now - copy.start + slack < copy.seconds) return false;
        // A scene load may have cleared the clip's list; the copy is then dropped with no volume
        // to erase.
        if (auto it = s.soundsOneShot.find(copy.clip); it != s.soundsOneShot.end()) {
            auto& volumes = it->second;
            if (auto v = std::find(volumes.begin(), volumes.end(), copy.volume); v != volumes.end()) volumes.erase(v);
        }
        return true;
    });
}

void SoundManager::OnApplicationFocus(bool hasFocus) {
    if (!S().pauseSoundsOnApplicationPause) return;
    if (hasFocus) ResumeAll();
    else PauseAll();
}

void SoundManager::OnSceneLoaded() {
    auto& s = S();
    if (!s.updated || !StopSoundsOnLevelLoad) return;
    s.updated = false;
    ++s.persistTag;
    platform::Console::Warning("Reloaded level, new sound manager persist tag: " + std::to_string(s.persistTag));

    StopAllNonLoopingSounds();
    // The one-shot sound sources are reached through listSoundOneshot, so they must be stopped
    // before it is cleared below.
    StopAllOneShotSound();

    // Forgotten only: a sound that should not outlive the scene goes with its scene's objects.
    auto forget = [](const Entry& entry) { return !entry->Persist || !IsPlaying(entry->AudioSource); };
    for (auto* list : {&s.sounds, &s.music})
        for (size_t i = list->size(); i-- > 0;)
            if (forget((*list)[i])) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));

    s.soundsOneShot.clear();
    s.listSoundOneshot.clear();

    // Persistent objects do not go with their scene, so those fallen silent are destroyed here.
    // Music still playing keeps its entry in the music list with the old tag, and Update destroys
    // its object after the fade-out.
    for (auto& entry : s.persistedSounds)
        if (entry->AudioSource && !entry->AudioSource->isPlaying()) platform::Destroy(entry->AudioSource->gameObject());
    s.persistedSounds.clear();
}

} // namespace foundation
