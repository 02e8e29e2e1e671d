/*
 * Publishes the newest service through an atomic pointer, answers keys with themselves and
 * forwards language changes to subscribers.
 */
#include "foundation/localization/LocalizationService.h"

#include <atomic>

namespace foundation {

namespace {
std::atomic<LocalizationService*> instance{nullptr};
}

LocalizationService::LocalizationService() { instance = this; }

LocalizationService::~LocalizationService() {
    // A newer service may have replaced this one already; it stays published then.
    LocalizationService* self = this;
    // Clears the pointer only if it still holds this service: after building A then B, destroying
    // A leaves B published.
    instance.compare_exchange_strong(self, nullptr);
}

LocalizationService* LocalizationService::Instance() { return instance; }

std::string LocalizationService::GetTextWithKey(const std::string& key) const { return key; }

void LocalizationService::ChangeLanguage(const std::string& /*language*/) {
    if (OnLanguageChange.HasListeners()) OnLanguageChange.Invoke();
}

platform::Task<std::optional<std::string>> LocalizationService::GetFontAsset() {
    return platform::FromResult(std::optional<std::string>{});
}

} // namespace foundation
