// Common ground of the managers that levels use: armed by BindData, disarmed by Dispose, ticked
// every frame by the scene's frame-tick registry and doing their work only while armed.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "game/soundtrack/ISoundTrackManager.h"
#include "platform/di/Hooks.h"
#include "platform/di/TickableManager.h"

namespace game {

class SkeletonSkinService;

class BaseSoundTrack : public std::enable_shared_from_this<BaseSoundTrack>, public platform::di::ITickable {
public:
    explicit BaseSoundTrack(std::shared_ptr<platform::di::TickableManager> tickableManager);
    ~BaseSoundTrack() override = default;

    virtual void BindData();
    void Tick() override;
    virtual void Dispose();

    bool IsRunning() const { return isRunning; }

protected:
    virtual void InternalTick() = 0;

    std::shared_ptr<platform::di::TickableManager> tickableManager;
    bool isRunning = false;
};
BOOST_DESCRIBE_STRUCT(BaseSoundTrack, (platform::di::ITickable), ())

// Reports a (re)start to the handler, when there is one.
void ReportStart(const SoundTrackPlayHandler& handler, const SoundSourceRef& source);
// Starts the source from its beginning at once and reports it.
void RestartNow(const SoundTrackPlayHandler& handler, const SoundSourceRef& source);

// The slot reset after a removal: the figure beside the source goes back to the "base" skin alone
// and loops "idle" on track 0. A source without a figure is left as it is.
void ResetSlot(SkeletonSkinService& skinService, const SoundSourceRef& source);

} // namespace game
