#include "win32/clock.h"

#include "layer/clock.h"

#include <time.h>

#include <atomic>

namespace {

constexpr std::int64_t NoOverride = INT64_MIN;

std::atomic<std::int64_t> fixedMilliseconds{NoOverride};
std::atomic<std::int64_t> fixedMinutesWest{NoOverride};

std::int64_t systemMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// glibc's timezone: seconds west of UTC of the zone's standard time, whatever the season.
int systemMinutesWest() {
  tzset();
  return static_cast<int>(timezone / 60);
}

}  // namespace

void setClockOverride(std::optional<std::int64_t> millisecondsSince1970) {
  fixedMilliseconds = millisecondsSince1970.value_or(NoOverride);
}

void setTimeZoneOverride(std::optional<int> minutesWest) {
  fixedMinutesWest = minutesWest.has_value() ? *minutesWest : NoOverride;
}

void CrtFtime(CrtTimeb* now) {
  if (now == nullptr) return;
  const std::int64_t fixedNow = fixedMilliseconds;
  const std::int64_t milliseconds = fixedNow != NoOverride ? fixedNow : systemMilliseconds();
  const std::int64_t fixedZone = fixedMinutesWest;
  // Floor division, so that a moment before 1970 keeps its milliseconds within 0..999.
  std::int64_t seconds = milliseconds / 1000;
  std::int64_t rest = milliseconds % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  now->time = seconds;
  now->millitm = static_cast<unsigned short>(rest);
  now->timezone = static_cast<short>(fixedZone != NoOverride ? fixedZone : systemMinutesWest());
}
