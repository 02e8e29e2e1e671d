/*
 * Passes each string the source delivers to the label, through a callback holding its own copy of
 * the handle.
 */
#include "foundation/helpers/ReactiveTextExtension.h"

namespace foundation {

platform::Subscription ReactiveTextExtension::SubscribeToText(
    const platform::IObservable<std::string>& source, platform::Ref<platform::ui::Text> text) {
    return source.Subscribe([text](const std::string& value) { SetTextOf<std::string>(text, value); });
}

} // namespace foundation
