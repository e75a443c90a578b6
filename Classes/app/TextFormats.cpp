/*
 * Builds display texts for numbers and countdowns and fills a name into a translated text.
 */
#include "app/TextFormats.h"

#include <climits>
#include <cstdio>

#include "engine/Clock.h"

std::string TextFormats::withThousandsCommas(int n) {
    // Widened first: the magnitude of INT32_MIN does not fit an int.
    long long v = n;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    int count = 0;
    // Runs from the last digit to the first, putting a comma in after each full group of three:
    // 1234567 gets one before the 4 and one before the 1.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return negative ? "-" + out : out;
}

std::string TextFormats::minutesSecondsUntil(long endTime) {
    long long r = 0;
    // Saturated: an end time far outside the clock's range must not overflow.
    if (__builtin_sub_overflow(static_cast<long long>(endTime),
                               static_cast<long long>(engine::Clock::current().nowSeconds()), &r))
        r = endTime < 0 ? LLONG_MIN : LLONG_MAX;
    // 125 seconds left gives 02:05. Minutes are not turned into hours, so 3600 gives 60:00. Past
    // the end, both parts are clamped to zero.
    long long minutes = r / 60;
    if (minutes < 0) minutes = 0;
    long long seconds = r - minutes * 60;
    if (seconds < 0) seconds = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

std::string TextFormats::replaceFirstPercentS(const std::string& text, const std::string& value) {
    size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    // The 2 skips the placeholder itself; later ones stay in the text.
    return text.substr(0, at) + value + text.substr(at + 2);
}
