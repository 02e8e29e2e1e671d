// The localization service. The game ships one language in which every text is its own key, so a
// key is answered with itself; language changes are announced to the labels that listen.
// The newest service is published as Instance for scene components, which the container does not build.
#pragma once

#include <optional>
#include <string>

#include "foundation/localization/ConcurrentEvent.h"
#include "platform/async/Task.h"

namespace foundation {

class LocalizationService {
public:
    LocalizationService();
    ~LocalizationService();
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    // The most recently constructed service; null before the first one and once it is destroyed.
    static LocalizationService* Instance();

    // Raised by ChangeLanguage.
    ConcurrentEvent OnLanguageChange;

    std::string GetTextWithKey(const std::string& key) const;
    // Tells the listeners; the language itself is not kept, as there is only one.
    void ChangeLanguage(const std::string& language);
    // The font of the current language: none, there are no localized fonts.
    platform::Task<std::optional<std::string>> GetFontAsset();
};

} // namespace foundation
