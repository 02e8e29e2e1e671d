// FeatureCurrencyView: the on-screen counter of one currency. It shows the balance, answers each
// change of that currency with a count to the new balance, a colour flash and a pulsing icon (all
// on real time), and is where the flying reward items of that currency land. The scene's
// container must inject it; it stops listening when it is destroyed.
#pragma once

#include <memory>
#include <string>

#include "features/flying/FeatureFlyingAnimationView.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/signals/FeatureSignals.h"
#include "platform/anim/tween/Tween.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace features {

class FeatureCurrencyView : public platform::Cloneable<FeatureCurrencyView, FeatureFlyingAnimationView> {
public:
    using InjectMethod = platform::di::Deps<platform::di::SignalBus, FeatureInventoryDataControllerData>;
    void Construct(std::shared_ptr<platform::di::SignalBus> bus,
                   std::shared_ptr<FeatureInventoryDataControllerData> inventory) {
        Constructor(std::move(bus), std::move(inventory));
    }

    FeatureCurrencyView() = default;
    // A copy takes the settings, not the injected services, the listener or a running count.
    FeatureCurrencyView(const FeatureCurrencyView& other);

    std::string currencyId;
    platform::Ref<platform::ui::Text> currencyValueText;
    platform::Ref<platform::GameObject> CurrencyIcon;
    // Seconds of the count (and of the icon's pulse).
    float animDuration = 1.5f;
    // The label's resting colour; the label's own colour once initialised.
    platform::Color defaultColor{1, 1, 1, 1};
    // The running count, or none.
    platform::tween::TweenPtr updateCurrencyTween;

    virtual const std::string& CurrencyKey() const { return currencyId; }
    std::string FlyingCurrencyKey() const override { return CurrencyKey(); }
    platform::Ref<platform::GameObject> FlyingCurrencyIcon() const override { return CurrencyIcon; }

    // The injection: keeps both services, then Initialize() and ResetState().
    void Constructor(std::shared_ptr<platform::di::SignalBus> signalBus,
                     std::shared_ptr<FeatureInventoryDataControllerData> featureInventoryDataControllerData);
    // Listens to currency changes (once) and shows the balance.
    void Initialize();
    // Icon at scale 1, no count running, label in its resting colour.
    void ResetState();
    // Shows `newValue` as a plain decimal integer.
    void UpdateData(int newValue);

protected:
    void OnDestroy() override;

private:
    void OnUpdateCurrency(const FeatureOnUpdateCurrencySignal& signal);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<FeatureInventoryDataControllerData> featureInventoryDataControllerData;
    platform::Subscription updateCurrencySubscription;
    platform::tween::TweenPtr pulse;
};

} // namespace features
