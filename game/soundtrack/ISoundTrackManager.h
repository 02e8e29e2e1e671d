// What the stage asks of a level's sound-track manager: arm it, hand it slot audio sources to keep
// on one time grid, take them back, and be told of every (re)start of a source.
#pragma once

#include <boost/describe.hpp>

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/reactive/Disposable.h"

namespace game {

using SoundSourceRef = platform::Ref<platform::AudioSource>;

// Called, inside the call that starts it, with each source that starts or restarts.
using SoundTrackPlayHandler = std::function<void(const SoundSourceRef&)>;

// A handler that calls `first` then `second` (either may be empty), so several listeners can
// share the manager's one handler value.
SoundTrackPlayHandler CombineHandlers(SoundTrackPlayHandler first, SoundTrackPlayHandler second);

class ISoundTrackManager : public platform::IDisposable {
public:
    virtual void BindData() = 0;
    virtual void AddSoundTrack(const SoundSourceRef& audioSource) = 0;
    virtual void RemoveSoundTrack(const SoundSourceRef& audioSource) = 0;
    virtual const SoundTrackPlayHandler& OnSoundTrackPlay() const = 0;
    virtual void SetOnSoundTrackPlay(SoundTrackPlayHandler handler) = 0;
};
BOOST_DESCRIBE_STRUCT(ISoundTrackManager, (), ())

} // namespace game
