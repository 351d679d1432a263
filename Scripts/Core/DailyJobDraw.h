#pragma once
// DailyJobDraw: the pure pieces of the daily-job draw — the day key, its string hash and the
// seeded shuffle of the eligible templates.
//
// The draw must be a pure function of the calendar day: the same day key and the same pool
// give the same jobs in the same order on every device and across restarts. The key is
// therefore always formatted "yyyy-MM-dd" in the Gregorian calendar with ASCII digits,
// whatever the device's language or culture, so that changing the language cannot redraw the day.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Core/SubtractiveGenerator.h"

namespace Orvanta::Core {

class DailyJobDraw {
public:
    // "yyyy-MM-dd" of a Gregorian date (year at least four digits, month and day two).
    static std::string FormatDayKey(int year, int month, int day);
    // The day key of the device's local date and time zone at `now`.
    static std::string LocalDayKey(std::time_t now);
    static std::string LocalDayKey() { return LocalDayKey(std::time(nullptr)); }

    // The hash of a text taken as 16-bit character codes in pairs (two accumulators starting at
    // 5381, h = h * 33 ^ code, combined as h1 + h2 * 1566083941, modulo 2^32). UTF-8 input is
    // decoded to UTF-16 code units first; a code 0 ends the text.
    static int32_t StringHash(std::u16string_view text);
    static int32_t StringHash(std::string_view utf8);

    // Shuffles in place: for i from n - 1 down to 1, j = generator.Next(i + 1), swap i and j.
    template <class T>
    static void Shuffle(std::vector<T>& items, SubtractiveGenerator& generator) {
        for (size_t i = items.size(); i-- > 1;) {
            const auto j = static_cast<size_t>(generator.Next(static_cast<int>(i) + 1));
            std::swap(items[i], items[j]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& items, std::string_view dayKey) {
        SubtractiveGenerator generator(StringHash(dayKey));
        Shuffle(items, generator);
    }
};

}  // namespace Orvanta::Core
