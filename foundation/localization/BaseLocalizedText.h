// A label component that shows localized text: the key it is given (every text is its own key),
// remembered so that it is shown again when the language changes. The text authored on the label
// is its first key.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/Text.h"

namespace foundation {

class BaseLocalizedText : public platform::Cloneable<BaseLocalizedText> {
public:
    BaseLocalizedText() = default;
    // A copy has the settings and the last key, not the original's subscription.
    BaseLocalizedText(const BaseLocalizedText& other);
    ~BaseLocalizedText() override;

    // Shows `key` and remembers it. A colour other than transparent black is applied to the label;
    // transparent black leaves its colour alone. Errors go to the console, not to the caller.
    void SetTextWithLocalization(const std::string& key, platform::Color colorCode = platform::Color{});

    // The label driven; when not set, the label on this component's own object.
    platform::Ref<platform::ui::Text> txtText;
    // The last key shown successfully.
    std::string lastKey;
    // The label's font when the component woke, for a font switch per language.
    std::string currentFont;

protected:
    // Runs once on wake, before the first text is set.
    virtual void BeforeSetLocalization() {}

    void Awake() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged();
    void Unsubscribe();

    std::shared_ptr<platform::IDisposable> languageSubscription_;
};

} // namespace foundation
