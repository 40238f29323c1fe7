// Fixing the clock and the time zone that CrtFtime reports, so that tests of times and
// dates come out the same on every machine. Not for lib/ or app/.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// While set, CrtFtime reports this many milliseconds since 1970-01-01 00:00 UTC as now;
// nullopt goes back to the system clock.
void setClockOverride(std::optional<std::int64_t> millisecondsSince1970);

// While set, CrtFtime reports this zone (minutes west of UTC); nullopt goes back to the
// process's zone.
void setTimeZoneOverride(std::optional<int> minutesWest);

// While set, Sleep hands its milliseconds to this function instead of waiting, so that a
// test of a polling loop neither waits nor depends on timing; null goes back to waiting.
void setSleepOverride(std::function<void(std::uint32_t milliseconds)> sleeper);
