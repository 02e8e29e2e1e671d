// FormatNumberHelper: the kit's time texts: a time ago in words, clock forms with two-digit fields,
// forms with unit letters and a short form with one unit; some are written into UI text labels.
// GlobalCountDown: one count-down for the whole run against the wall clock, and the current time
// in epoch milliseconds and seconds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/ui/Text.h"

namespace ui {

class FormatNumberHelper {
public:
    static std::string ConvertToTimeElapsed(int64_t totalSecond);
    // The time from now (UTC) to `endTime`.
    static std::string ConvertToTimeElapsed(const platform::DateTime& endTime);

    // The remaining time between two millisecond times, into `label`.
    static void SetTimeRemain(platform::ui::Text& label, int64_t currentTime, int64_t endTime);
    static void SetTimeRemainWithHHMMSS(platform::ui::Text& label, int64_t currentTime, int64_t endTime);
    static void SetTimeRemainWithDDHHMMSS(platform::ui::Text& label, int64_t currentTime, int64_t endTime,
                                          const std::string& originString = "");
    // A time in seconds, into `label`, after `originstring`.
    static void FormatNumberToMMHHDD(platform::ui::Text& label, int64_t time, const std::string& originstring = "");

    // Texts of a time in seconds.
    static std::string ToTimeString(float time, const std::string& delimiter = ":", bool showZeroHour = false,
                                    bool showZeroMinus = false);
    static std::string ToTimeString(int64_t time, const std::string& delimiter = ":");
    static std::string ToTimeString(int time, const std::string& delimiter = ":");
    // Texts of a duration.
    static std::string ToTimeString(platform::TimeSpan timeSpan, bool useSemiColon = false, bool space = false);
    static std::string ToShortTimeString(platform::TimeSpan timeSpan);

    // The texts written into the labels above.
    static std::string TimeRemainText(int64_t currentTime, int64_t endTime);
    static std::string TimeRemainWithHHMMSSText(int64_t currentTime, int64_t endTime);
    static std::string TimeRemainWithDDHHMMSSText(int64_t currentTime, int64_t endTime, const std::string& originString = "");
    static std::string MMHHDDText(int64_t time, const std::string& originstring = "");
};

class GlobalCountDown {
public:
    static void StartCountDown(platform::TimeSpan time);
    // Zero before any start and once the count is over.
    static platform::TimeSpan TimeLeft();
    static int64_t CurrentTimeMillis();
    static int64_t CurrentTimeSecond();
    // Forgets the count (tests).
    static void Reset();

    static const platform::DateTime Jan1St1970;

private:
    static platform::DateTime timeStarted;
    static platform::TimeSpan totalTime;
};

} // namespace ui
