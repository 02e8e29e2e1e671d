// Screen-show hooks: code that runs each time a given screen opens. A hook names its presenter
// type; the service calls every hook whose presenter's class name equals the class name of the
// presenter just shown (names are compared, not types, so a hook matches a class of the same name
// from another namespace).
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <typeinfo>
#include <vector>

#include "foundation/log/ILogService.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace features {

class IFeatureScreenShow {
public:
    virtual ~IFeatureScreenShow() = default;
    // The type of the screen presenter the hook is for.
    virtual const std::type_info& ScreenPresenter() const = 0;
    virtual void OnProcessScreenShow() = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureScreenShow, (), ())

// The base of concrete hooks, which the feature installers bind as they find them.
class FeatureBaseScreenShow : public IFeatureScreenShow {
public:
    explicit FeatureBaseScreenShow(std::shared_ptr<foundation::ILogService> logger_) : logger(std::move(logger_)) {}

protected:
    std::shared_ptr<foundation::ILogService> logger;
};
BOOST_DESCRIBE_STRUCT(FeatureBaseScreenShow, (IFeatureScreenShow), ())

class FeatureScreenShowServices : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<platform::di::All<IFeatureScreenShow>, platform::di::SignalBus>;
    FeatureScreenShowServices(std::vector<std::shared_ptr<IFeatureScreenShow>> screenShows,
                              std::shared_ptr<platform::di::SignalBus> signalBus);

    // Starts listening to the screens shown; the subscription ends with this service.
    void Initialize() override;

private:
    void OnScreenShow(const ui::ScreenShowSignal& signal);

    std::vector<std::shared_ptr<IFeatureScreenShow>> screenShows;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    platform::Subscription screenShown_;

    BOOST_DESCRIBE_CLASS(FeatureScreenShowServices, (platform::di::IInitializable), (), (), (screenShows, signalBus))
};

} // namespace features
