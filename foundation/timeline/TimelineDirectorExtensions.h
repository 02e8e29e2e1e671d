// Operations on a timeline player for game code: reset and end, play from a time or over a range,
// play at a speed of its own, find, bind and mute tracks, start or jump to named marker clips, set
// up counter and slider tracks, and callbacks that run once when the player next stops. Each acts
// at once; messages go straight to the engine console.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/core/demangle.hpp>

#include "foundation/utility/Exceptions.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/anim/timeline/TimelineAsset.h"

namespace foundation {

class TimelineDirectorExtensions {
public:
    using Director = platform::timeline::PlayableDirector;
    using TrackAsset = platform::timeline::TrackAsset;
    using GroupTrack = platform::timeline::GroupTrack;
    using Callback = std::function<void()>;

    static constexpr const char* SELF_VALUE = "{0}";

    // Once-complete callbacks by player identity. The identity is the player's instance id, which
    // the engine never hands out twice in a run, so a new player never inherits an old one's list.
    static std::map<int, std::vector<Callback>>& onCompleteCallback();

    static void Reset(Director& director, double time = 0);
    static void Reset2(Director& director, double time = 0);
    static void End(Director& director);
    static void Play(Director& director, double startTime, bool force = false);
    // Plays from startTime and pauses (pauseOrStop) or stops the player once its time reaches endTime.
    static void Play(Director& director, double startTime, double endTime, bool force = false, bool pauseOrStop = true);
    // Hands the player's time to its helper, which advances it at timeScale; does not start playback.
    static void PlayTimeScale(Director& director, float timeScale, double startTime = -1, double endTime = -1);
    static void Play(Director& director, const std::string& markerTrackName, const std::string& markerClipName);
    static void JumpTo(Director& director, const std::string& markerTrackName, const std::string& markerClipName);
    static void JumpTo(Director& director, const std::string& markerClipName);

    // The first output track of that name; null when there is none (or the player has no timeline).
    static TrackAsset* GetOutputTrack(Director& director, const std::string& trackName);
    // As above, as a track of type T; a track of that name but another type is an invalid cast.
    template <class T>
    static T* GetOutputTrack(Director& director, const std::string& trackName) {
        return As<T>(GetOutputTrack(director, trackName));
    }
    template <class T>
    static T* GetOutputTrack(Director& director, int trackIndex) {
        auto tracks = RequireAsset(director).GetOutputTracks();
        if (trackIndex >= static_cast<int>(tracks.size())) return nullptr;
        if (trackIndex < 0) throw ArgumentOutOfRangeException::WithActualValue("index", std::to_string(trackIndex));
        return As<T>(tracks[static_cast<size_t>(trackIndex)]);
    }
    static GroupTrack* GetTrackGroup(Director& director, const std::string& groupName);

    static void Bind(Director& director, int trackIndex, platform::Ref<platform::Object> objectToBind);
    static void Bind(Director& director, const std::string& trackName, platform::Ref<platform::Object> objectToBind);
    static void Bind(Director& director, const std::map<std::string, platform::Ref<platform::Object>>& trackNameToBindingObject);
    // Either list missing (null) or the two of different lengths binds nothing.
    static void Bind(Director& director, const std::vector<int>* trackIndices,
                     const std::vector<platform::Ref<platform::Object>>* objectsToBind);

    static void MuteTrack(Director& director, const std::string& trackName, bool muteOrUnmute);
    static void MuteTrack(Director& director, int trackIndex, bool muteOrUnmute);
    static void MuteGroup(Director& director, const std::string& groupName, bool muteOrUnmute);

    static void SetUiTextCounter(Director& director, const std::string& trackName, int start, int end,
                                 const std::string& format = SELF_VALUE);
    static void SetSlider(Director& director, const std::string& trackName, float start, float end);

    static void AddOnceCompleteListener(Director& director, Callback callback);
    static void OnDirectorStopped(Director& director);

private:
    static platform::timeline::TimelineAsset& RequireAsset(Director& director);
    static std::vector<TrackAsset*> UnmutedOutputsNamed(Director& director, const std::string* trackName);
    template <class T>
    static T* As(TrackAsset* track) {
        if (!track) return nullptr;
        if (auto* typed = dynamic_cast<T*>(track)) return typed;
        throw InvalidCastException(boost::core::demangle(typeid(*track).name()), boost::core::demangle(typeid(T).name()));
    }
};

} // namespace foundation
