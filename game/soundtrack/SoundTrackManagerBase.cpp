/*
 * Tells one handler about source starts: RestartNow restarts a source and reports it through
 * ReportStart, while CombineHandlers folds two listeners into one handler.
 */
#include "game/soundtrack/SoundTrackManagerBase.h"

#include "foundation/utility/Exceptions.h"

namespace game {

SoundTrackPlayHandler CombineHandlers(SoundTrackPlayHandler first, SoundTrackPlayHandler second) {
    // Two empty handlers give an empty result, so ReportStart's check still works on it.
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](const SoundSourceRef& source) {
        first(source);
        second(source);
    };
}

SoundTrack::SoundTrack(SoundSourceRef audioSource, bool loop) : AudioSource(std::move(audioSource)), Loop(loop) {
    if (!AudioSource) throw foundation::ArgumentNullException("audioSource");
}

void SoundTrackManagerBase::ReportStart(const SoundSourceRef& source) const {
    if (onSoundTrackPlay) onSoundTrackPlay(source);
}

void SoundTrackManagerBase::RestartNow(const SoundSourceRef& source) const {
    source->Stop();
    source->Play();
    // Reported last, so the handler finds the source already restarted.
    ReportStart(source);
}

} // namespace game
