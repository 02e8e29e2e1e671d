/*
 * On waking, the component caches its label and font, shows the authored text as the first key and
 * then subscribes to language changes. Each change shows the last key again, and both ways of
 * being destroyed end the subscription through one routine.
 */
#include "foundation/localization/BaseLocalizedText.h"

#include "foundation/localization/LocalizationService.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"

namespace foundation {

namespace {

// Compares squared length with squared epsilon over all four channels, so opaque black (sum 1)
// still counts as a real colour.
bool IsTransparentBlack(platform::Color c) {
    constexpr float epsilon = 1e-5f;
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < epsilon * epsilon;
}

} // namespace

// The subscription is left null: a shared handle would let the copy's destruction silence the
// original.
BaseLocalizedText::BaseLocalizedText(const BaseLocalizedText& other)
    : Cloneable(other), txtText(other.txtText), lastKey(other.lastKey), currentFont(other.currentFont) {}

void BaseLocalizedText::Awake() {
    if (!txtText) txtText = GetComponent<platform::ui::Text>();
    currentFont = txtText->font;
    BeforeSetLocalization();
    SetTextWithLocalization(txtText->text());
    auto* service = LocalizationService::Instance();
    if (!service) throw NullReferenceException();
    languageSubscription_ = service->OnLanguageChange.Add([this] { OnLanguageChanged(); });
}

BaseLocalizedText::~BaseLocalizedText() { Unsubscribe(); }

void BaseLocalizedText::OnDestroy() { Unsubscribe(); }

void BaseLocalizedText::Unsubscribe() {
    // The service outlives scenes; a label left subscribed would be called after it is freed.
    if (languageSubscription_) languageSubscription_->Dispose();
    // Makes the second call harmless when the destructor follows OnDestroy.
    languageSubscription_.reset();
}

void BaseLocalizedText::SetTextWithLocalization(const std::string& key, platform::Color colorCode) {
    try {
        if (!txtText) txtText = GetComponent<platform::ui::Text>();
        txtText->SetText(key);
        if (!IsTransparentBlack(colorCode)) txtText->SetColor(colorCode);
        // Stored last, so a failed update keeps the previous key.
        lastKey = key;
    } catch (const std::exception& e) {
        platform::Console::Exception(e);
    }
}

void BaseLocalizedText::OnLanguageChanged() { SetTextWithLocalization(lastKey); }

} // namespace foundation
