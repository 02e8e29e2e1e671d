/*
 * Turns durations and times into display text and keeps one global countdown on the wall clock.
 * The formatters convert their input to a TimeSpan, read its whole components and pad them with
 * Two; the label setters just write what the matching text function returns. The countdown does
 * not tick: StartCountDown stores a start time and a length in static fields, and TimeLeft works
 * out the rest from them on request.
 */
#include "ui/timers/FormatNumberHelper.h"

#include <cmath>
#include <cstdlib>

namespace ui {
namespace {

using platform::TimeSpan;

// A whole number with at least two digits, zero-padded after its sign.
std::string Two(int64_t value) {
    // Pads the digits without the sign, so 5 gives "05", -5 gives "-05" and 123 stays as it is.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan::FromMilliseconds(ms); }

// Seconds as a duration, to the millisecond, as a float time is meant.
TimeSpan FromSecondsFloat(double seconds) {
    // Rounding to milliseconds removes the float's error: 59.6f is really about 59.599998 and
    // becomes 59600 ms. The seconds component is still 59.
    return TimeSpan(static_cast<int64_t>(std::llround(seconds * 1000.0)) * TimeSpan::TicksPerMillisecond);
}

std::string Unit(int64_t number, const char* one, const char* many) {
    // Anything below 2 takes the singular, so zero reads "0 second".
    return std::to_string(number) + " " + (number < 2 ? one : many);
}

} // namespace

// Marked as UTC to match UtcNow, from which it is subtracted.
const platform::DateTime GlobalCountDown::Jan1St1970(1970, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
// With both fields at their defaults, the time since the start exceeds the length, so TimeLeft
// gives zero before any start.
platform::DateTime GlobalCountDown::timeStarted;
platform::TimeSpan GlobalCountDown::totalTime;

std::string FormatNumberHelper::ConvertToTimeElapsed(int64_t totalSecond) {
    TimeSpan d = TimeSpan::FromSeconds(totalSecond);
    // The number is the whole component, but the word follows the fractional total: 90 s are 1.5
    // minutes, within 1 of 1, hence "1 minute"; 150 s are 2.5, hence "2 minutes".
    if (d.TotalHours() < 1) {
        // An end time earlier than now gives a negative duration; its minutes are written unsigned.
        return std::to_string(std::abs(d.Minutes())) + " " + (std::abs(d.TotalMinutes() - 1) < 1 ? "minute" : "minutes") +
               " ago";
    }
    // The same rule a unit higher: 5 hours lie 4 away from 1 and take the plural.
    if (d.TotalHours() < 24)
        return std::to_string(d.Hours()) + " " + (std::abs(d.TotalHours() - 1) < 1 ? "hour" : "hours") + " ago";
    return std::to_string(d.Days()) + " " + (std::abs(d.TotalDays() - 1) < 1 ? "day" : "days") + " ago";
}

std::string FormatNumberHelper::ConvertToTimeElapsed(const platform::DateTime& endTime) {
    TimeSpan left = endTime - platform::DateTime::UtcNow();
    // The cast drops the fraction of a second towards zero.
    return ConvertToTimeElapsed(static_cast<int64_t>(left.TotalSeconds()));
}

std::string FormatNumberHelper::TimeRemainText(int64_t currentTime, int64_t endTime) {
    TimeSpan d = FromMilliseconds(endTime - currentTime);
    if (d < TimeSpan()) return "00:00:00";
    // Hours is the part below a day, so 26 hours read "02:00:00".
    return Two(d.Hours()) + ":" + Two(d.Minutes()) + ":" + Two(d.Seconds());
}

std::string FormatNumberHelper::TimeRemainWithHHMMSSText(int64_t currentTime, int64_t endTime) {
    TimeSpan d = FromMilliseconds(endTime - currentTime);
    if (d < TimeSpan()) return "00h:00m:00s";
    // Days are folded into the hours: 26 hours are 1 day and 2 hours, and 1 * 24 + 2 gives "26h".
    return Two(int64_t{d.Days()} * 24 + d.Hours()) + "h:" + Two(d.Minutes()) + "m:" + Two(d.Seconds()) + "s";
}

std::string FormatNumberHelper::TimeRemainWithDDHHMMSSText(int64_t currentTime, int64_t endTime,
                                                           const std::string& originString) {
    TimeSpan d = FromMilliseconds(endTime - currentTime);
    // Once the end has passed, the text comes without originString; MMHHDDText keeps its prefix in
    // that case.
    if (d < TimeSpan()) return "00d:00h:00m:00s";
    return originString + Two(d.Days()) + "d:" + Two(d.Hours()) + "h:" + Two(d.Minutes()) + "m:" + Two(d.Seconds()) + "s";
}

std::string FormatNumberHelper::MMHHDDText(int64_t time, const std::string& originstring) {
    if (time < 0) return originstring + "00:00:00";
    TimeSpan d = TimeSpan::FromSeconds(time);
    return originstring + Two(d.Hours()) + ":" + Two(d.Minutes()) + ":" + Two(d.Seconds());
}

void FormatNumberHelper::SetTimeRemain(platform::ui::Text& label, int64_t currentTime, int64_t endTime) {
    label.SetText(TimeRemainText(currentTime, endTime));
}
void FormatNumberHelper::SetTimeRemainWithHHMMSS(platform::ui::Text& label, int64_t currentTime, int64_t endTime) {
    label.SetText(TimeRemainWithHHMMSSText(currentTime, endTime));
}
void FormatNumberHelper::SetTimeRemainWithDDHHMMSS(platform::ui::Text& label, int64_t currentTime, int64_t endTime,
                                                   const std::string& originString) {
    label.SetText(TimeRemainWithDDHHMMSSText(currentTime, endTime, originString));
}
void FormatNumberHelper::FormatNumberToMMHHDD(platform::ui::Text& label, int64_t time, const std::string& originstring) {
    label.SetText(MMHHDDText(time, originstring));
}

// Leading zero units are left out unless a flag asks for them. 5 s give "05", with showZeroMinus
// "00:05" and with showZeroHour "00:00:05".
std::string FormatNumberHelper::ToTimeString(float time, const std::string& delimiter, bool showZeroHour,
                                             bool showZeroMinus) {
    TimeSpan d = FromSecondsFloat(time);
    if (d.Hours() > 0 || showZeroHour)
        return Two(d.Hours()) + delimiter + Two(d.Minutes()) + delimiter + Two(d.Seconds());
    if (d.Minutes() > 0 || showZeroMinus) return Two(d.Minutes()) + delimiter + Two(d.Seconds());
    return Two(d.Seconds());
}

// Both whole-number forms leave the flags off, so 59 gives "59" and 61 gives "01:01".
std::string FormatNumberHelper::ToTimeString(int64_t time, const std::string& delimiter) {
    return ToTimeString(static_cast<float>(time), delimiter, false, false);
}

std::string FormatNumberHelper::ToTimeString(int time, const std::string& delimiter) {
    return ToTimeString(static_cast<float>(time), delimiter, false, false);
}

// Shows the largest unit in use and the one below it, dropping the rest: 53 hours give "02d05h"
// and 62 minutes "01h02m".
std::string FormatNumberHelper::ToTimeString(TimeSpan timeSpan, bool useSemiColon, bool space) {
    const char* gap = space ? " " : "";
    auto pair = [&](int64_t a, const char* unitA, int64_t b, const char* unitB) {
        // The colon replaces the unit letters, and the gap then follows the colon, as in "02: 05".
        if (useSemiColon) return Two(a) + ":" + gap + Two(b);
        return Two(a) + unitA + gap + Two(b) + unitB;
    };
    if (timeSpan.Days() >= 1) return pair(timeSpan.Days(), "d", timeSpan.Hours(), "h");
    if (timeSpan.Hours() >= 1) return pair(timeSpan.Hours(), "h", timeSpan.Minutes(), "m");
    // The last resort has no check, so 5 s give "00m05s".
    return pair(timeSpan.Minutes(), "m", timeSpan.Seconds(), "s");
}

// Names the largest nonzero unit and cuts the remainder: 61 minutes are "1 hour", 49 hours "2
// days".
std::string FormatNumberHelper::ToShortTimeString(TimeSpan timeSpan) {
    if (timeSpan.Days() != 0) return Unit(timeSpan.Days(), "day", "days");
    if (timeSpan.Hours() != 0) return Unit(timeSpan.Hours(), "hour", "hours");
    if (timeSpan.Minutes() != 0) return Unit(timeSpan.Minutes(), "minute", "minutes");
    return Unit(timeSpan.Seconds(), "second", "seconds");
}

void GlobalCountDown::StartCountDown(TimeSpan time) {
    timeStarted = platform::DateTime::UtcNow();
    totalTime = time;
}

TimeSpan GlobalCountDown::TimeLeft() {
    TimeSpan left = totalTime - (platform::DateTime::UtcNow() - timeStarted);
    // An overrun is reported as zero: 10 s with 11 s passed would be -1 s.
    return left <= TimeSpan() ? TimeSpan() : left;
}

int64_t GlobalCountDown::CurrentTimeMillis() {
    // Whole-number division drops the part below a millisecond.
    return (platform::DateTime::UtcNow() - Jan1St1970).Ticks() / TimeSpan::TicksPerMillisecond;
}

int64_t GlobalCountDown::CurrentTimeSecond() {
    return (platform::DateTime::UtcNow() - Jan1St1970).Ticks() / TimeSpan::TicksPerSecond;
}

void GlobalCountDown::Reset() {
    timeStarted = platform::DateTime();
    totalTime = TimeSpan();
}

} // namespace ui
