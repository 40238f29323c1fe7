// The run-time library's clock and time zone.
#pragma once

#include <cstdint>

struct CrtTimeb {
  std::int64_t time;       // seconds since 1970-01-01 00:00 UTC
  unsigned short millitm;  // milliseconds within that second
  short timezone;          // minutes west of UTC of the local standard time (-60 for CET)
};

// The current time and the local time zone, as the run-time library's _ftime gives them.
// The zone is the one the process's TZ setting names (the system's default zone when TZ is
// not set); tests may fix both through layer/clock.h.
void CrtFtime(CrtTimeb* now);
