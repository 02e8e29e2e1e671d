#include "game/soundtrack/BaseSoundTrack.h"

#include "game/skin/SkeletonSkinService.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"

namespace game {

SoundTrackPlayHandler CombineHandlers(SoundTrackPlayHandler first, SoundTrackPlayHandler second) {
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](const SoundSourceRef& source) {
        first(source);
        second(source);
    };
}

BaseSoundTrack::BaseSoundTrack(std::shared_ptr<platform::di::TickableManager> tickableManager)
    : tickableManager(std::move(tickableManager)) {}

void BaseSoundTrack::BindData() { isRunning = true; }

void BaseSoundTrack::Tick() {
    if (isRunning) InternalTick();
}

void BaseSoundTrack::Dispose() { isRunning = false; }

void ReportStart(const SoundTrackPlayHandler& handler, const SoundSourceRef& source) {
    if (handler) handler(source);
}

void RestartNow(const SoundTrackPlayHandler& handler, const SoundSourceRef& source) {
    source->Stop();
    source->Play();
    ReportStart(handler, source);
}

void ResetSlot(SkeletonSkinService& skinService, const SoundSourceRef& source) {
    auto* audio = source.Get();
    if (!audio) return;
    auto figure = audio->GetComponent<platform::anim::SkeletonGraphicComponent>();
    if (!figure) return;
    skinService.RemoveAllSkin(figure.Get());
    skinService.SetupSkins(figure.Get(), {"base"});
    if (auto* state = figure->AnimationState()) state->SetAnimation(0, "idle", true);
}

} // namespace game
