// Time stamps and calendar dates.
//
// A CSysTime counts seconds since 1901-01-01 00:00 in local standard time (unsigned
// 32 bits, so it reaches into February 2037), plus microseconds. Summer time is not part
// of the count: it is added when a time is shown or turned into a date, by the base
// library's own rule (isDaylightSaving), whatever rule the system follows.
//
// A CSysDate is a Julian day number; 0 means no date.
#pragma once

#include "libsys/csysstr.h"

#include <cstdint>

class CSysDate {
 public:
  static constexpr std::uint32_t Day1901 = 2415386;  // 1 January 1901
  static constexpr std::uint32_t Day2037 = 2465094;  // 4 February 2037
  // The dates between which the summer-time rule applies.
  static const CSysDate FirstRuleDay;
  static const CSysDate LastRuleDay;

  constexpr CSysDate() = default;
  constexpr explicit CSysDate(std::uint32_t dayNumber) : day_(dayNumber) {}
  // Day of the Gregorian calendar; month 1 to 12, year with all its digits.
  static CSysDate fromCalendar(int day, int month, int year);

  std::uint32_t dayNumber() const { return day_; }
  bool isValid() const { return day_ != 0; }
  void toCalendar(int& day, int& month, int& year) const;
  // 0 for Sunday to 6 for Saturday.
  int weekday() const;
  // Day and month with two digits, the year with four (longYear) or as year mod 100 with
  // two, joined by separator: "01.01.1901", "01.01.01". No date gives "".
  String text(const String& separator, bool longYear = true) const;

  bool operator==(const CSysDate& other) const { return day_ == other.day_; }
  bool operator<=(const CSysDate& other) const { return day_ <= other.day_; }

 private:
  std::uint32_t day_ = 0;
};

class CSysTime {
 public:
  constexpr CSysTime() = default;
  constexpr explicit CSysTime(std::uint32_t seconds, std::uint32_t microseconds = 0)
      : seconds_(seconds), micros_(microseconds) {}

  // Now, from the platform's clock and time zone.
  static CSysTime now();
  // A file's time stamp (seconds since 1970-01-01 00:00 UTC) in the local zone. Moments
  // outside the range of a CSysTime give its first or last second.
  static CSysTime fromFileTime(std::int64_t secondsSince1970);
  // The moment at 00:00 standard time of a date.
  static CSysTime startOf(const CSysDate& date);

  std::uint32_t seconds() const { return seconds_; }
  std::uint32_t microseconds() const { return micros_; }

  // Summer time in its year: from the last Sunday of March, 02:00 standard time, to the
  // last Sunday of October, 01:00 standard time; only for years whose switch days lie
  // between CSysDate::FirstRuleDay and CSysDate::LastRuleDay.
  bool isDaylightSaving() const;
  // The calendar day as the clock on the wall shows it (summer time included).
  CSysDate date() const;
  // Hours, minutes and seconds of the wall clock, two digits each, joined by separator.
  String timeText(const String& separator) const;
  // The date (four-digit year), a blank when either separator is not empty, and the time:
  // "07.12.2026 11:48:19" with "." and ":".
  String dateTimeText(const String& dateSeparator, const String& timeSeparator) const;

 private:
  // Seconds of the wall clock: an hour ahead in summer time.
  std::uint64_t wallSeconds() const;

  std::uint32_t seconds_ = 0;
  std::uint32_t micros_ = 0;
};
