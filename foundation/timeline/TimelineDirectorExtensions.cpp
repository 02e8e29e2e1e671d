/*
 * Drives a timeline player by setting its time, evaluating it and starting or stopping it, and
 * edits the tracks of its timeline asset. Work that spans frames is left to others: range plays
 * and custom speeds go through a helper component on the player's game object, and completion
 * callbacks wait in a static map until the player's stopped event. Lookups by name take the first
 * match, except marker searches, where the last match wins. A player without a timeline makes some
 * operations log and return, while those that go through RequireAsset throw.
 */
#include "foundation/timeline/TimelineDirectorExtensions.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "foundation/timeline/SliderTrack.h"
#include "foundation/timeline/TimelineDirectorHelper.h"
#include "foundation/timeline/UiTextCounter.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"

namespace foundation {

using platform::Console;
using platform::timeline::DirectorUpdateMode;

// Built on first use, so it doesn't depend on static initialisation order. An id found in the map
// also means that the player's stopped event is already subscribed, so erasing an entry would lead
// to a second subscription.
std::map<int, std::vector<TimelineDirectorExtensions::Callback>>& TimelineDirectorExtensions::onCompleteCallback() {
    static std::map<int, std::vector<Callback>> callbacks;
    return callbacks;
}

// For operations that can't go on without a timeline; GetOutputTrack and GetTrackGroup check for
// themselves and return null instead.
platform::timeline::TimelineAsset& TimelineDirectorExtensions::RequireAsset(Director& director) {
    auto& asset = director.playableAsset();
    if (!asset) throw NullReferenceException();
    return *asset;
}

namespace {

// Adds the helper on first need, so later range plays and speed changes on this player find the
// same one, with its listeners.
TimelineDirectorHelper& HelperOf(TimelineDirectorExtensions::Director& director) {
    auto helper = director.GetComponent<TimelineDirectorHelper>();
    if (!helper) helper = director.gameObject().AddComponent<TimelineDirectorHelper>();
    return *helper;
}

void WarnNoAsset(TimelineDirectorExtensions::Director& director) {
    Console::Warning("Timeline player " + director.ToString() + " has no timeline asset");
}

} // namespace

// Evaluate comes before Stop, so the state at the given time is applied while the player has not
// yet been stopped.
void TimelineDirectorExtensions::Reset(Director& director, double time) {
    director.SetTime(time);
    director.Evaluate();
    director.Stop();
}

// Differs from Reset only in order: the timeline is sampled after the player has been stopped.
void TimelineDirectorExtensions::Reset2(Director& director, double time) {
    director.SetTime(time);
    director.Stop();
    director.Evaluate();
}

// Samples the timeline at its full duration first, so the final state is applied before the stop.
void TimelineDirectorExtensions::End(Director& director) {
    director.SetTime(director.duration());
    director.Evaluate();
    director.Stop();
}

// With force the state at startTime is applied within this call; without it, only the time is set
// before playback starts.
void TimelineDirectorExtensions::Play(Director& director, double startTime, bool force) {
    director.SetTime(startTime);
    if (force) director.Evaluate();
    director.Play();
}

// Starts playback and leaves the end to a listener on the helper, which compares the player's time
// with endTime on each helper update and removes itself once it has acted.
void TimelineDirectorExtensions::Play(Director& director, double startTime, double endTime, bool force, bool pauseOrStop) {
    director.SetTime(startTime);
    if (force) director.Evaluate();
    TimelineDirectorHelper& helper = HelperOf(director);
    // Only this range's watcher may act: an earlier range play (or any other listener) stops here.
    auto registered = helper.RegisteredActions();
    // The loop runs over a copy, because RemoveOnUpdate erases from the list that
    // RegisteredActions returns.
    for (auto& listener : registered) helper.RemoveOnUpdate(listener);

    // The watcher must know its own identity to remove itself, but that exists only after
    // MakeListener returns, so it reads it from this shared slot. The slot holds a plain pointer;
    // an owning one would make the watcher keep itself alive.
    auto self = std::make_shared<const void*>(nullptr);
    // The watcher runs in later frames, so it captures references it can test rather than the bare
    // parameters.
    platform::Ref<Director> watched(director);
    platform::Ref<TimelineDirectorHelper> owner(helper);
    auto watcher = TimelineDirectorHelper::MakeListener([watched, owner, endTime, pauseOrStop, self](double) {
        if (!watched) return;
        // The check comes once per update, so the player can run past the end: with endTime 2.0
        // and updates at 1.98 and 2.01, it acts at 2.01 and doesn't move the time back.
        if (watched->time() < endTime) return;
        if (pauseOrStop)
            watched->Pause();
        else
            watched->Stop();
        if (owner) owner->RemoveOnUpdate(*self);
    });
    *self = watcher.get();
    // Added only after the slot is filled, since an empty slot would match no listener and the
    // watcher would stay registered.
    helper.AddOnUpdate(watcher);

    // Only a warning: Play is still called on an inactive object.
    if (!director.gameObject().activeInHierarchy())
        Console::Warning(director.gameObject().name() + ": the timeline player is not active");
    director.Play();
}

void TimelineDirectorExtensions::PlayTimeScale(Director& director, float timeScale, double startTime, double endTime) {
    // Set here too, because the helper's SetTimeScale leaves the mode alone for speeds within
    // 0.001 of 1, and the helper advances time only in manual mode.
    director.timeUpdateMode = DirectorUpdateMode::Manual;
    TimelineDirectorHelper& helper = HelperOf(director);
    // A value within 0.001 of -1 means "not given" and leaves the current time alone; 0 is a real
    // start time, as it lies 1 away.
    if (std::fabs(startTime - -1.0) > 0.001) {
        director.SetTime(startTime);
        director.Evaluate();
        helper.SetStartTime(startTime);
    }
    if (std::fabs(endTime - -1.0) > 0.001) helper.SetEndTime(endTime);
    helper.SetTimeScale(timeScale);
}

// A null trackName takes the unmuted output tracks of any name. The pointers are borrowed from the
// timeline asset.
std::vector<TimelineDirectorExtensions::TrackAsset*> TimelineDirectorExtensions::UnmutedOutputsNamed(Director& director,
                                                                                                     const std::string* trackName) {
    std::vector<TrackAsset*> out;
    for (auto* track : RequireAsset(director).GetOutputTracks())
        if (!track->muted && (!trackName || track->name == *trackName)) out.push_back(track);
    return out;
}

namespace {

// The start of the last clip of that display name on the tracks, and how many clips matched.
std::pair<double, int> FindMarker(const std::vector<platform::timeline::TrackAsset*>& tracks, const std::string& clipName) {
    // Stays 0 when nothing matches, so a caller that goes on to set the time lands at the start of
    // the timeline.
    double target = 0;
    int matches = 0;
    for (auto* track : tracks)
        for (auto* clip : track->GetClips())
            if (clip->displayName == clipName) {
                // Later matches overwrite earlier ones: clips of the same name at 2 s and 5 s give
                // {5, 2}.
                target = clip->start;
                ++matches;
            }
    return {target, matches};
}

} // namespace

// Without a matching unmuted track the player still starts, from its current time; without a
// matching clip it starts from 0, and no message is logged for that.
void TimelineDirectorExtensions::Play(Director& director, const std::string& markerTrackName, const std::string& markerClipName) {
    auto tracks = UnmutedOutputsNamed(director, &markerTrackName);
    if (tracks.empty()) {
        Console::Error("No track name " + markerTrackName + " found !");
        director.Play();
        return;
    }
    auto [target, matches] = FindMarker(tracks, markerClipName);
    (void)matches;
    director.SetTime(target);
    director.Evaluate();
    director.Play();
}

// Moves the time and evaluates without calling Play or Stop. A missing track leaves the time
// unchanged, while a missing clip logs a warning and moves to 0.
void TimelineDirectorExtensions::JumpTo(Director& director, const std::string& markerTrackName, const std::string& markerClipName) {
    auto tracks = UnmutedOutputsNamed(director, &markerTrackName);
    if (tracks.empty()) {
        Console::Error("No track name " + markerTrackName + " found !");
        return;
    }
    auto [target, matches] = FindMarker(tracks, markerClipName);
    if (matches > 1)
        Console::Warning(fmt::format("There are multiple {0} tracks & clips to jump to ??", matches));
    else if (matches == 0)
        Console::Warning("Clip " + markerClipName + " of track " + markerTrackName + " not found ???");
    director.SetTime(target);
    director.Evaluate();
}

// Searches the unmuted output tracks whatever their name, so equal clip names on different tracks
// count as several matches.
void TimelineDirectorExtensions::JumpTo(Director& director, const std::string& markerClipName) {
    auto [target, matches] = FindMarker(UnmutedOutputsNamed(director, nullptr), markerClipName);
    if (matches > 1)
        Console::Warning(fmt::format("There are multiple {0} tracks & clips {1} to jump to ???", matches, markerClipName));
    else if (matches == 0)
        Console::Warning("Clip " + markerClipName + " not found ???");
    director.SetTime(target);
    director.Evaluate();
}

// Muted tracks are found too, which MuteTrack needs in order to unmute one.
TimelineDirectorExtensions::TrackAsset* TimelineDirectorExtensions::GetOutputTrack(Director& director, const std::string& trackName) {
    auto& asset = director.playableAsset();
    if (!asset) {
        WarnNoAsset(director);
        return nullptr;
    }
    for (auto* track : asset->GetOutputTracks())
        if (track->name == trackName) return track;
    return nullptr;
}

// Looks at root tracks only, so a group nested inside another group is not found; root tracks that
// aren't groups are passed over.
TimelineDirectorExtensions::GroupTrack* TimelineDirectorExtensions::GetTrackGroup(Director& director, const std::string& groupName) {
    auto& asset = director.playableAsset();
    if (!asset) {
        WarnNoAsset(director);
        return nullptr;
    }
    for (auto* track : asset->GetRootTracks())
        if (auto* group = dynamic_cast<GroupTrack*>(track); group && group->name == groupName) return group;
    return nullptr;
}

namespace {

void BindAt(TimelineDirectorExtensions::Director& director, const std::vector<platform::timeline::PlayableBinding>& outputs,
            int trackIndex, const platform::Ref<platform::Object>& objectToBind) {
    // The size is cast to int so that a negative index stays negative in the comparison. With 3
    // outputs, index 3 is logged and ignored, while -1 gets past this test and throws below.
    if (trackIndex >= static_cast<int>(outputs.size())) {
        Console::Info(fmt::format("Can't get output track at {0} since there are only {1} tracks", trackIndex, outputs.size()));
        return;
    }
    if (trackIndex < 0) throw ArgumentOutOfRangeException::WithActualValue("index", std::to_string(trackIndex));
    director.SetGenericBinding(outputs[static_cast<size_t>(trackIndex)].sourceObject, objectToBind);
}

} // namespace

void TimelineDirectorExtensions::Bind(Director& director, int trackIndex, platform::Ref<platform::Object> objectToBind) {
    auto& asset = director.playableAsset();
    if (!asset) {
        Console::Error(fmt::format("Can't load timeline {0}", director.ToString()));
        return;
    }
    BindAt(director, asset->outputs(), trackIndex, objectToBind);
}

// Binds just the first output of that name; the overload taking a map binds each output whose name
// is in it.
void TimelineDirectorExtensions::Bind(Director& director, const std::string& trackName, platform::Ref<platform::Object> objectToBind) {
    for (auto& output : RequireAsset(director).outputs())
        if (output.sourceObject->name == trackName) {
            director.SetGenericBinding(output.sourceObject, objectToBind);
            return;
        }
    Console::Error("Track " + trackName + " not found..");
}

// Goes through the outputs, not the map, so names without an output are skipped silently.
void TimelineDirectorExtensions::Bind(Director& director,
                                      const std::map<std::string, platform::Ref<platform::Object>>& trackNameToBindingObject) {
    for (auto& output : RequireAsset(director).outputs()) {
        auto it = trackNameToBindingObject.find(output.sourceObject->name);
        if (it != trackNameToBindingObject.end()) director.SetGenericBinding(output.sourceObject, it->second);
    }
}

void TimelineDirectorExtensions::Bind(Director& director, const std::vector<int>* trackIndices,
                                      const std::vector<platform::Ref<platform::Object>>* objectsToBind) {
    if (!trackIndices || !objectsToBind || trackIndices->size() != objectsToBind->size()) {
        Console::Error("Input data error, can't bind..");
        return;
    }
    auto outputs = RequireAsset(director).outputs();
    // An index past the end is logged and the remaining pairs are still bound; a negative one
    // throws and leaves the earlier pairs bound.
    for (size_t k = 0; k < trackIndices->size(); ++k) BindAt(director, outputs, (*trackIndices)[k], (*objectsToBind)[k]);
}

// The flag is set on the track in the timeline asset, not on the player, so players sharing that
// asset share the change.
void TimelineDirectorExtensions::MuteTrack(Director& director, const std::string& trackName, bool muteOrUnmute) {
    auto* track = GetOutputTrack(director, trackName);
    if (!track) {
        Console::Error("Can't find track " + trackName);
        return;
    }
    track->muted = muteOrUnmute;
}

// The index counts output tracks with muted ones included, so muting a track doesn't shift the
// others.
void TimelineDirectorExtensions::MuteTrack(Director& director, int trackIndex, bool muteOrUnmute) {
    auto tracks = RequireAsset(director).GetOutputTracks();
    if (trackIndex >= static_cast<int>(tracks.size())) {
        Console::Error(fmt::format("Can't get track index {0}", trackIndex));
        return;
    }
    if (trackIndex < 0) throw ArgumentOutOfRangeException::WithActualValue("index", std::to_string(trackIndex));
    auto* track = tracks[static_cast<size_t>(trackIndex)];
    if (!track) {
        Console::Error(fmt::format("Can't find track {0}", trackIndex));
        return;
    }
    track->muted = muteOrUnmute;
}

// Sets the flag on the group and on the tracks GetChildTracks returns, and doesn't itself go
// further down.
void TimelineDirectorExtensions::MuteGroup(Director& director, const std::string& groupName, bool muteOrUnmute) {
    auto* group = GetTrackGroup(director, groupName);
    if (!group) {
        Console::Error("Can't find group track " + groupName);
        return;
    }
    for (auto* child : group->GetChildTracks()) child->muted = muteOrUnmute;
    group->muted = muteOrUnmute;
}

namespace {

template <class Clip>
Clip& FirstClipAsset(platform::timeline::TrackAsset& track) {
    // Throws when the track has no clips or when its first clip's asset isn't a Clip. The returned
    // reference belongs to that asset.
    auto clips = track.GetClips();
    if (clips.empty()) throw ArgumentOutOfRangeException::WithActualValue("index", "0");
    auto* asset = dynamic_cast<Clip*>(clips.front()->asset.get());
    if (!asset) throw NullReferenceException();
    return *asset;
}

} // namespace

void TimelineDirectorExtensions::SetUiTextCounter(Director& director, const std::string& trackName, int start, int end,
                                                  const std::string& format) {
    auto* track = GetOutputTrack<UiTextCounterTrack>(director, trackName);
    if (!track) {
        Console::Error("Can not get output track " + trackName);
        return;
    }
    auto& behaviour = FirstClipAsset<UiTextCounterClip>(*track).template_;
    behaviour.format = format;
    // Values are stored as float, which holds whole numbers exactly up to 16,777,216; 16,777,217
    // would become 16,777,216.
    behaviour.startValue = static_cast<float>(start);
    behaviour.endValue = static_cast<float>(end);
}

void TimelineDirectorExtensions::SetSlider(Director& director, const std::string& trackName, float start, float end) {
    auto* track = GetOutputTrack<SliderTrack>(director, trackName);
    if (!track) {
        Console::Error("Can not get output track " + trackName);
        return;
    }
    // Only the track's first clip is changed; further clips keep their own range.
    auto& behaviour = FirstClipAsset<SliderClip>(*track).template_;
    behaviour.SetStartValue(start);
    behaviour.SetEndValue(end);
}

void TimelineDirectorExtensions::AddOnceCompleteListener(Director& director, Callback callback) {
    auto& map = onCompleteCallback();
    int id = director.GetInstanceID();
    // An entry, even with an empty list, shows that the handler is subscribed, so further
    // callbacks only join the list.
    if (auto it = map.find(id); it != map.end()) {
        it->second.push_back(std::move(callback));
        return;
    }
    map.emplace(id, std::vector<Callback>{std::move(callback)});
    // Kept for the director's life: the handler holds nothing and finds its callbacks by id.
    director.stopped.Subscribe([](Director& stoppedDirector) { OnDirectorStopped(stoppedDirector); }).Release();
}

void TimelineDirectorExtensions::OnDirectorStopped(Director& director) {
    auto& map = onCompleteCallback();
    auto it = map.find(director.GetInstanceID());
    if (it == map.end()) return;
    // Callbacks added while these run wait for the next stop; a failing one leaves the list as it was.
    auto callbacks = it->second;
    // Works on a copy, since a callback may add another and reallocate the stored vector.
    for (auto& callback : callbacks)
        if (callback) callback();
    auto& list = map[director.GetInstanceID()];
    // Drops only as many entries as were run: if 2 ran and 1 was added meanwhile, the first 2 of 3
    // go and the new one stays. The minimum covers a list that has shrunk.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(callbacks.size(), list.size())));
}

} // namespace foundation
