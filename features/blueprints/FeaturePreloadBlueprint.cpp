#include "features/blueprints/FeaturePreloadBlueprint.h"

#include <cctype>
#include <string_view>

namespace features {
namespace {

bool ReadsTrue(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    constexpr std::string_view True = "true";
    if (text.size() != True.size()) return false;
    for (size_t i = 0; i < True.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != True[i]) return false;
    return true;
}

} // namespace

bool FeaturePreloadRecord::IsManuallyLoadOnlyBool() const { return ReadsTrue(IsManuallyLoadOnly); }
bool FeaturePreloadRecord::IsStartLoadBool() const { return ReadsTrue(IsStartLoad); }

} // namespace features
