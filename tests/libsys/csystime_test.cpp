#include "libsys/csystime.h"

#include "filetestsupport.h"

#include <gtest/gtest.h>

namespace {

// Seconds since 1970 (UTC) of a day at 00:00 UTC.
std::int64_t utcMidnight(int day, int month, int year) {
  const CSysDate date = CSysDate::fromCalendar(day, month, year);
  return (std::int64_t{date.dayNumber()} - 2440588) * 86400;
}

// A time stamp at a time of day (standard time) on a date.
CSysTime at(int day, int month, int year, int hours, int minutes = 0, int seconds = 0) {
  return CSysTime(CSysTime::startOf(CSysDate::fromCalendar(day, month, year)).seconds() +
                  static_cast<std::uint32_t>(hours * 3600 + minutes * 60 + seconds));
}

}  // namespace

TEST(Date, CalendarTexts) {
  struct Case {
    std::uint32_t dayNumber;
    int day, month, year;
    const char *longText, *shortText;
  } cases[] = {
      {2415386, 1, 1, 1901, "01.01.1901", "01.01.01"},
      {2451544, 31, 12, 1999, "31.12.1999", "31.12.99"},
      {2451604, 29, 2, 2000, "29.02.2000", "29.02.00"},
      {2451605, 1, 3, 2000, "01.03.2000", "01.03.00"},
      {2415079, 28, 2, 1900, "28.02.1900", "28.02.00"},
      {2415080, 1, 3, 1900, "01.03.1900", "01.03.00"},
      {2461382, 7, 12, 2026, "07.12.2026", "07.12.26"},
      {2465094, 4, 2, 2037, "04.02.2037", "04.02.37"},
  };
  for (const Case& c : cases) {
    const CSysDate date(c.dayNumber);
    EXPECT_EQ(date.text("."), c.longText);
    EXPECT_EQ(date.text(".", false), c.shortText);
    int day = 0, month = 0, year = 0;
    date.toCalendar(day, month, year);
    EXPECT_EQ(day, c.day) << c.longText;
    EXPECT_EQ(month, c.month) << c.longText;
    EXPECT_EQ(year, c.year) << c.longText;
    EXPECT_EQ(CSysDate::fromCalendar(c.day, c.month, c.year).dayNumber(), c.dayNumber)
        << c.longText;
  }
  EXPECT_EQ(CSysDate(2415386).text("/"), "01/01/1901");
  EXPECT_EQ(CSysDate(2415386).text(""), "01011901");
  EXPECT_EQ(CSysDate().text("."), "") << "day number 0 is no date";
  EXPECT_EQ(CSysDate().text(".", false), "");
  EXPECT_EQ(CSysDate(2415386).weekday(), 2) << "1 January 1901 was a Tuesday";
}

TEST(Time, SummerTimeShowsAnHourAhead) {
  EXPECT_EQ(at(30, 6, 2026, 12).timeText(":"), "13:00:00");
  EXPECT_EQ(at(15, 1, 2026, 12).timeText(":"), "12:00:00");
  EXPECT_EQ(at(30, 6, 2026, 23, 30).date().text("."), "01.07.2026")
      << "23:30 standard time is half past midnight on the wall clock";
  EXPECT_EQ(at(30, 6, 2026, 22, 59, 59).dateTimeText(".", ":"), "30.06.2026 23:59:59");
  EXPECT_EQ(at(1, 1, 1901, 0).dateTimeText(".", ":"), "01.01.1901 00:00:00");
}

TEST(Time, SwitchDaysOf2026) {
  struct Case {
    CSysTime time;
    bool summer;
    const char* why;
  } cases[] = {
      {at(28, 3, 2026, 12), false, "the Saturday before the start"},
      {at(29, 3, 2026, 1, 59, 59), false, "last second of winter time"},
      {at(29, 3, 2026, 2), true, "summer time starts at 02:00 standard time"},
      {at(25, 10, 2026, 0, 59, 59), true, "last second of summer time"},
      {at(25, 10, 2026, 1), false, "summer time ends at 01:00 standard time"},
      {at(31, 12, 2026, 12), false, "winter"},
      {at(31, 3, 2024, 12), true, "31 March 2024 was itself the start Sunday"},
      {at(30, 3, 2024, 12), false, "the day before it"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.time.isDaylightSaving(), c.summer) << c.why;
  }
  EXPECT_EQ(at(29, 3, 2026, 2).timeText(":"), "03:00:00");
  EXPECT_EQ(at(25, 10, 2026, 1).timeText("."), "01.00.00");
}

TEST(Time, DateAndTimeSeparators) {
  const CSysTime time = at(7, 12, 2026, 11, 48, 19);
  EXPECT_EQ(time.dateTimeText(".", ":"), "07.12.2026 11:48:19");
  EXPECT_EQ(time.dateTimeText("", ":"), "07122026 11:48:19");
  EXPECT_EQ(time.dateTimeText("", ""), "07122026114819");
}

TEST(Time, NowAndFileTimesUseThePlatformsZone) {
  ScopedEnv tz("TZ", "EST5");  // the machine's own zone must not matter
  {
    FixedClock berlin(-60, (utcMidnight(7, 12, 2026) + 10 * 3600 + 48 * 60 + 19) * 1000 + 250);
    const CSysTime now = CSysTime::now();
    EXPECT_EQ(now.dateTimeText(".", ":"), "07.12.2026 11:48:19");
    EXPECT_EQ(now.microseconds(), 250000u);
    EXPECT_EQ(CSysTime::fromFileTime(utcMidnight(30, 6, 2026) + 10 * 3600).timeText(":"),
              "12:00:00")
        << "10:00 UTC is 11:00 standard time, 12:00 summer time in Berlin";
  }
  {
    FixedClock utc(0);
    EXPECT_EQ(CSysTime::fromFileTime(0).dateTimeText(".", ":"), "01.01.1970 00:00:00");
    EXPECT_EQ(CSysTime::fromFileTime(-3000000000LL).dateTimeText(".", ":"),
              "01.01.1901 00:00:00")
        << "moments before 1901 give the first second";
    EXPECT_EQ(CSysTime::fromFileTime(4000000000LL).seconds(), UINT32_MAX)
        << "moments after early 2037 give the last second";
  }
}
