// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace HarunamiCommon {

// A moment, to the second, in UTC; review times are kept and written this way.
using TimePoint = std::chrono::sys_seconds;
// Where the data side takes the time from; tests put a clock of their own in place of the real one.
using Clock = std::function<TimePoint()>;

// The system's clock.
Clock SystemClock();
// The calendar day on which the moment falls in the learner's local time zone (the TZ setting), as a
// count of days like a UTC day; reviews per day and the forecast count by it.
std::chrono::sys_days LocalDay(TimePoint moment);
// The first moment of that local day.
TimePoint LocalDayStart(std::chrono::sys_days day);

} // namespace HarunamiCommon
