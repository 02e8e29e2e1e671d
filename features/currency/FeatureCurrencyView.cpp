/*
 * Shows one currency's balance and animates each change of it. Injection stores the services,
 * subscribes to the currency signal, shows the balance and puts the view in its resting state. A
 * matching signal then pulses the icon, replaces any running count and starts a new one from the
 * old balance to the new. The end of the count writes the exact balance and returns to the resting
 * state.
 */
#include "features/currency/FeatureCurrencyView.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/engine/Transform.h"

namespace features {

// The subscription and the count's callbacks hold the original's address, so they must not be
// shared. A copy needs its own injection before it reacts to signals.
FeatureCurrencyView::FeatureCurrencyView(const FeatureCurrencyView& other)
    : Cloneable(other),
      currencyId(other.currencyId),
      currencyValueText(other.currencyValueText),
      CurrencyIcon(other.CurrencyIcon),
      animDuration(other.animDuration),
      defaultColor(other.defaultColor) {}

void FeatureCurrencyView::Constructor(std::shared_ptr<platform::di::SignalBus> signalBusParam,
                                      std::shared_ptr<FeatureInventoryDataControllerData> inventory) {
    signalBus = std::move(signalBusParam);
    featureInventoryDataControllerData = std::move(inventory);
    // Initialize needs both services, and it must come before ResetState, which paints the label
    // in the colour Initialize has just read from it.
    Initialize();
    ResetState();
}

void FeatureCurrencyView::Initialize() {
    // A second call keeps the existing listener; a second one would handle each change twice.
    if (!updateCurrencySubscription)
        updateCurrencySubscription = signalBus->Subscribe<FeatureOnUpdateCurrencySignal>(
            [this](const FeatureOnUpdateCurrencySignal& signal) { OnUpdateCurrency(signal); });
    UpdateData(featureInventoryDataControllerData->GetCurrencyValue(currencyId));
    if (currencyValueText) defaultColor = currencyValueText->color();
}

void FeatureCurrencyView::ResetState() {
    if (CurrencyIcon) CurrencyIcon->transform().SetLocalScale(platform::Vector3::one());
    if (updateCurrencyTween) {
        // The member is emptied before Kill runs, so it never points at a count that is being
        // stopped.
        auto running = std::move(updateCurrencyTween);
        running->Kill();
    }
    if (currencyValueText) currencyValueText->SetColor(defaultColor);
}

void FeatureCurrencyView::UpdateData(int newValue) {
    if (currencyValueText) currencyValueText->SetText(std::to_string(newValue));
}

void FeatureCurrencyView::OnUpdateCurrency(const FeatureOnUpdateCurrencySignal& signal) {
    if (signal.Id != currencyId) return;
    // Four legs of a quarter each fill the whole duration: 1.5 seconds gives 0.375 per leg.
    float leg = animDuration * 0.25f;
    if (CurrencyIcon) {
        auto& icon = CurrencyIcon->transform();
        platform::Vector3 from = icon.localScale();
        // Each change pulses on its own, so two changes close together both show.
        auto pulseSequence = platform::tween::DOSequence();
        pulseSequence->Append(platform::tween::DOScale(icon, 1.2f, leg))
            .Append(platform::tween::DOScale(icon, from, leg))
            .Append(platform::tween::DOScale(icon, 1.2f, leg))
            .Append(platform::tween::DOScale(icon, from, leg));
        pulseSequence->SetUpdate(true).SetLink(*CurrencyIcon);
    }
    // The old count must stop first, or two counts would write different numbers to the same
    // label.
    if (updateCurrencyTween) {
        auto running = std::move(updateCurrencyTween);
        running->Kill();
    }
    if (currencyValueText)
        currencyValueText->SetColor(signal.Amount < 0 ? platform::Color::red() : platform::Color::green());

    // The balance before the change.
    auto start = static_cast<double>(static_cast<int64_t>(signal.FinalValue) - signal.Amount);
    // With a final value of 70 and an amount of -30 the count runs from 100 down to 70. A double
    // holds every 32-bit integer exactly, which a float does not above 16,777,216.
    auto end = static_cast<double>(signal.FinalValue);
    int finalValue = signal.FinalValue;
    // Shows the old balance at once, without waiting for the count's first step.
    UpdateData(static_cast<int>(start));
    auto count = platform::tween::To<double>([start] { return start; },
                                             [this](double value) { UpdateData(static_cast<int>(std::lround(value))); },
                                             end, animDuration);
    count->SetUpdate(true).SetLink(gameObject());
    count->OnComplete([this, finalValue] {
        // Writes the integer from the signal rather than a rounded step, then ResetState restores
        // the colour and icon scale and lets go of the finished count.
        UpdateData(finalValue);
        ResetState();
    });
    updateCurrencyTween = count;
}

void FeatureCurrencyView::OnDestroy() {
    // A stored bus is the sign that injection took place. Without it the error names the object
    // and its parent, so the uninjected view can be found in the scene.
    if (signalBus) {
        updateCurrencySubscription.End();
        return;
    }
    auto* parent = transform().parent();
    std::string message = "FeatureCurrencyView on \"";
    message += gameObject().name();
    message += "\" (parent \"";
    message += parent ? parent->gameObject().name() : std::string();
    message += "\") was never injected: inject the object through its scene's container";
    throw std::logic_error(message);
}

} // namespace features
