/*
 * Formats each milestone into a fixed buffer and writes it to standard error with one unbuffered
 * write.
 */
#include "x11trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

void traceStartup(const char* what) {
  // Read on the first call only, so setting the variable later changes nothing.
  static const bool enabled = std::getenv("ZK_STARTUP_TRACE") != nullptr;
  if (!enabled) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char line[160];
  const int length = std::snprintf(line, sizeof line, "zk-trace %lld.%06ld %s\n",
                                   static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, what);
  if (length <= 0) return;
  const ssize_t ignored = write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  (void)ignored;
}
