// SPDX-License-Identifier: MIT
#include "common/Clock.h"

#include <ctime>

namespace HarunamiCommon {

// Supplies the current time in whole seconds and converts between UTC moments and local calendar
// days through the C library's time zone rules.
Clock SystemClock()
{
    return [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
}

std::chrono::sys_days LocalDay(TimePoint moment)
{
    const std::time_t seconds = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm local{};
    // Without a usable zone the UTC day is the best guess.
    if (::localtime_r(&seconds, &local) == nullptr) {
        return std::chrono::floor<std::chrono::days>(moment);
    }
    // tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 1 give February 2024.
    const std::chrono::year_month_day day{std::chrono::year{local.tm_year + 1900},
                                          std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                          std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return std::chrono::sys_days{day};
}

TimePoint LocalDayStart(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date{day};
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    // A negative flag makes mktime work out whether daylight saving applies on that day; 0 would
    // put a summer day's start an hour off.
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    if (start == static_cast<std::time_t>(-1)) {
        // Midnight UTC, matching the UTC day LocalDay falls back to.
        return TimePoint{day.time_since_epoch()};
    }
    return TimePoint{std::chrono::seconds{start}};
}

} // namespace HarunamiCommon
