// FeatureButtonView: the button of every feature screen. A click runs the screen's handler between
// two signals, one before and one after, so listeners (analytics) see every button without the
// screens knowing them. The status sprite and the label follow the bound model.
#pragma once

#include <functional>
#include <memory>

#include "features/button/FeatureButtonModel.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace features {

class FeatureButtonView : public platform::Cloneable<FeatureButtonView> {
public:
    using ClickHandler = std::function<void(const std::shared_ptr<FeatureButtonModel>&)>;
    using InjectMethod = platform::di::Deps<platform::di::SignalBus>;
    void Construct(std::shared_ptr<platform::di::SignalBus> signalBusParam) { signalBus = std::move(signalBusParam); }

    FeatureButtonView() = default;
    // A copy takes the settings (sprites and references), not the handler, the model or the listener.
    FeatureButtonView(const FeatureButtonView& other);

    // Stores the handler and the model; a model given is shown at once.
    virtual void InitButtonEvent(ClickHandler onClick, std::shared_ptr<FeatureButtonModel> model);
    // Shows the model's status sprite and label. Requires a bound model.
    virtual void RefreshButtonStatus();
    // The click listener.
    virtual void OnClick();

    // Settings: sprites of the two statuses (none keeps the woken-up sprite), the engine button
    // listened to, the image showing the status (the button's own by default).
    std::shared_ptr<platform::ui::Sprite> spOff, spOn;
    platform::Ref<platform::ui::Button> btnOnClick;
    platform::Ref<platform::ui::Image> imgButton;

    const platform::Ref<platform::ui::Text>& TxtButtonName() const { return txtButtonName; }
    const std::shared_ptr<FeatureButtonModel>& ButtonModel() const { return buttonModel; }

protected:
    void Awake() override;

    virtual void PreProcessButtonClick();
    virtual void MainProcessButtonClick();
    virtual void PostProcessButtonClick();

    platform::Ref<platform::ui::Text> txtButtonName;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    ClickHandler onButtonClicked;
    std::shared_ptr<FeatureButtonModel> buttonModel;
    std::shared_ptr<platform::ui::Sprite> currentSprite;

private:
    template <class TSignal>
    void FireClickSignal();

    platform::Subscription clickSubscription_;
};

} // namespace features
