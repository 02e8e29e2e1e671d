// Common ground of the managers that levels use: armed by BindData, disarmed by Dispose, ticked
// every frame by the scene's frame-tick registry while armed and doing their work only then. The
// registry and the other services a manager uses belong to its container and outlive it, so the
// manager refers to them without owning them.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "game/soundtrack/SoundTrackManagerBase.h"
#include "platform/di/Hooks.h"
#include "platform/di/TickableManager.h"

namespace game {

class SkeletonSkinService;

class BaseSoundTrack : public std::enable_shared_from_this<BaseSoundTrack>, public platform::di::ITickable {
public:
    explicit BaseSoundTrack(platform::di::TickableManager& tickableManager);
    ~BaseSoundTrack() override = default;

    // Arms the manager and registers it with the tick registry (once).
    virtual void BindData();
    void Tick() override;
    // Disarms the manager and ends its tick registration.
    virtual void Dispose();
    // Registers with the tick registry unless registered already (the level opening does it as
    // soon as the manager is made).
    void StartTicking();

    bool IsRunning() const { return isRunning; }

protected:
    virtual void InternalTick() = 0;

    platform::di::TickableManager* tickableManager;
    bool isRunning = false;

private:
    platform::Subscription tickRegistration_;
};
BOOST_DESCRIBE_STRUCT(BaseSoundTrack, (platform::di::ITickable), ())

// The slot reset after a removal: the figure beside the source goes back to the "base" skin alone
// and loops "idle" on track 0. A source without a figure is left as it is.
void ResetSlot(SkeletonSkinService& skinService, const SoundSourceRef& source);

} // namespace game
