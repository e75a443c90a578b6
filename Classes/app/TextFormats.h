#pragma once
// The number and time texts every screen shows.
#include <string>

struct TextFormats {
    // "1,234,567"; negative numbers keep their sign in front.
    static std::string withThousandsCommas(int n);
    // "mm:ss" until `endTime` (seconds of the game clock), "00:00" once it has passed.
    static std::string minutesSecondsUntil(long endTime);
    // The first "%s" of `text` replaced by `value`; a text without one is kept as it is.
    static std::string replaceFirstPercentS(const std::string& text, const std::string& value);
};
