/*
 * Turns the flag texts of a preload row into booleans on each call, leaving the stored text as
 * read.
 */
#include "features/blueprints/FeaturePreloadBlueprint.h"

#include <string_view>

#include "blueprint/converters/NumberText.h"
#include "blueprint/converters/TextCase.h"

namespace features {
namespace {

// " TRUE " gives true, while "1", "yes" and an empty cell give false.
bool ReadsTrue(std::string_view text) { return blueprint::EqualsIgnoreCase(blueprint::TrimWhiteSpace(text), "true"); }

} // namespace

bool FeaturePreloadRecord::IsManuallyLoadOnlyBool() const { return ReadsTrue(IsManuallyLoadOnly); }
bool FeaturePreloadRecord::IsStartLoadBool() const { return ReadsTrue(IsStartLoad); }

} // namespace features
