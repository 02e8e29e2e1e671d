/*
 * Gives managers their arm, tick and disarm cycle, and a slot reset that they share. BindData sets
 * the running flag and registers for ticks, Tick reaches InternalTick only while the flag is set,
 * and Dispose undoes both.
 */
#include "game/soundtrack/BaseSoundTrack.h"

#include "game/skin/SkeletonSkinService.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"

namespace game {

BaseSoundTrack::BaseSoundTrack(platform::di::TickableManager& tickableManager) : tickableManager(&tickableManager) {}

void BaseSoundTrack::BindData() {
    isRunning = true;
    StartTicking();
}

void BaseSoundTrack::StartTicking() {
    if (tickRegistration_ || tickableManager->IsRegistered(this)) return;
    // shared_from_this needs a shared_ptr that already owns the manager, so this can't run from a
    // constructor.
    tickRegistration_ = tickableManager->Add(shared_from_this());
}

void BaseSoundTrack::Tick() {
    if (isRunning) InternalTick();
}

void BaseSoundTrack::Dispose() {
    isRunning = false;
    tickRegistration_.End();
}

void ResetSlot(SkeletonSkinService& skinService, const SoundSourceRef& source) {
    auto* audio = source.Get();
    if (!audio) return;
    auto figure = audio->GetComponent<platform::anim::SkeletonGraphicComponent>();
    if (!figure) return;
    // Clears the remembered paths first, since SetupSkins alone would add "base" to them.
    skinService.RemoveAllSkin(figure.Get());
    skinService.SetupSkins(figure.Get(), {"base"});
    if (auto* state = figure->AnimationState()) state->SetAnimation(0, "idle", true);
}

} // namespace game
