#include "win32/clock.h"

#include "layer/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", value, 1);
  }
  ~ScopedTz() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace

TEST(Clock, SystemClockAndZone) {
  ScopedTz zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::int64_t before = std::time(nullptr);
  CrtTimeb now{};
  CrtFtime(&now);
  EXPECT_GE(now.time, before);
  EXPECT_LE(now.time, std::time(nullptr));
  EXPECT_LT(now.millitm, 1000);
  EXPECT_EQ(now.timezone, -60) << "the standard offset, in summer as in winter";

  ScopedTz newYork("EST5EDT,M3.2.0,M11.1.0");
  CrtFtime(&now);
  EXPECT_EQ(now.timezone, 300);
}

TEST(Clock, OverridesFixClockAndZone) {
  ScopedTz zone("UTC0");
  setClockOverride(1234567890123);
  setTimeZoneOverride(-60);
  CrtTimeb now{};
  CrtFtime(&now);
  EXPECT_EQ(now.time, 1234567890);
  EXPECT_EQ(now.millitm, 123);
  EXPECT_EQ(now.timezone, -60);

  setClockOverride(-1);  // one millisecond before 1970
  CrtFtime(&now);
  EXPECT_EQ(now.time, -1);
  EXPECT_EQ(now.millitm, 999);

  setClockOverride(std::nullopt);
  setTimeZoneOverride(std::nullopt);
  CrtFtime(&now);
  EXPECT_GT(now.time, 1700000000);
  EXPECT_EQ(now.timezone, 0);
}
