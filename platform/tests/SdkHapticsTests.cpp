/*
 * Checks that HapticPatterns keeps one shared call log, readable as text lines or as records,
 * which a reset of the main frame loop empties.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameLoop.h"
#include "platform/sdk/haptics/HapticPatterns.h"

using platform::sdk::HapticPatterns;

TEST(SdkHaptics, EveryPatternIsRecordedInOrderWithItsValuesAndAResetForgetsThem) {
    // The log outlives a single test, so leftovers from an earlier one must go before exact
    // contents can be compared.
    platform::FrameLoop::Main().Reset();
    HapticPatterns::PlayPreset(HapticPatterns::PresetType::LightImpact);
    HapticPatterns::PlayPreset(HapticPatterns::PresetType::None);
    HapticPatterns::PlayEmphasis(0.5f, 1.0f);
    HapticPatterns::PlayConstant(0.25f, 0.75f, 1.5f);
    EXPECT_EQ(HapticPatterns::CallTexts(), (std::vector<std::string>{"PlayPreset LightImpact", "PlayPreset None",
                                                                     "PlayEmphasis 0.5 1", "PlayConstant 0.25 0.75 1.5"}));
    ASSERT_EQ(HapticPatterns::Calls().size(), 4u);
    // A constant pattern has no preset, so its record carries PresetType::None beside its three
    // numbers.
    EXPECT_EQ(HapticPatterns::Calls()[3],
              (HapticPatterns::Call{HapticPatterns::CallKind::Constant, HapticPatterns::PresetType::None, 0.25f, 0.75f, 1.5f}));
    platform::FrameLoop::Main().Reset();
    EXPECT_TRUE(HapticPatterns::Calls().empty());
}
