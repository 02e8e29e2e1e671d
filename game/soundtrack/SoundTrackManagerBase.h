// What every sound-track manager shares: the record of one source it keeps on its grid, and the
// start-report half of the manager contract (the stage's handler, told of each start or restart).
#pragma once

#include <boost/describe.hpp>

#include "game/soundtrack/ISoundTrackManager.h"

namespace game {

// One source a manager keeps on its grid.
struct SoundTrack {
    // Throws ArgumentNullException for a source that is none.
    explicit SoundTrack(SoundSourceRef audioSource, bool loop = false);
    SoundSourceRef AudioSource;
    // The source's loop flag when it was added; carried only.
    bool Loop = false;
    // For managers that report a track's first start once.
    bool PlayedFirstTime = false;
};

class SoundTrackManagerBase : public ISoundTrackManager {
public:
    const SoundTrackPlayHandler& OnSoundTrackPlay() const final { return onSoundTrackPlay; }
    void SetOnSoundTrackPlay(SoundTrackPlayHandler handler) final { onSoundTrackPlay = std::move(handler); }

protected:
    // Reports a (re)start to the handler, when there is one.
    void ReportStart(const SoundSourceRef& source) const;
    // Starts the source from its beginning at once and reports it.
    void RestartNow(const SoundSourceRef& source) const;

private:
    SoundTrackPlayHandler onSoundTrackPlay;
};
BOOST_DESCRIBE_STRUCT(SoundTrackManagerBase, (ISoundTrackManager), ())

} // namespace game
