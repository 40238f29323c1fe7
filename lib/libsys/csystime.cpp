#include "libsys/csystime.h"

#include "win32/clock.h"

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
// Seconds from 1901-01-01 to 1970-01-01.
constexpr std::int64_t Offset1970 = 2177452800;
// Julian day number of 1 March of the year 0 of the March-based count used below.
constexpr std::int64_t MarchBase = 1721119;

void appendTwoDigits(String& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

// Local standard time of a moment given in seconds since 1970 (UTC).
CSysTime localStandardTime(std::int64_t secondsSince1970, std::uint32_t microseconds) {
  CrtTimeb clock{};
  CrtFtime(&clock);
  std::int64_t seconds = secondsSince1970 + Offset1970 - 60 * std::int64_t{clock.timezone};
  if (seconds < 0) seconds = 0;
  if (seconds > UINT32_MAX) seconds = UINT32_MAX;
  return CSysTime(static_cast<std::uint32_t>(seconds), microseconds);
}

// The last Sunday on or before the given day of a month.
CSysDate lastSundayBefore(int day, int month, int year) {
  const CSysDate date = CSysDate::fromCalendar(day, month, year);
  return CSysDate(date.dayNumber() - static_cast<std::uint32_t>(date.weekday()));
}

bool ruleApplies(const CSysDate& day) {
  return CSysDate::FirstRuleDay <= day && day <= CSysDate::LastRuleDay;
}

}  // namespace

const CSysDate CSysDate::FirstRuleDay(CSysDate::Day1901);
const CSysDate CSysDate::LastRuleDay(CSysDate::Day2037);

CSysDate CSysDate::fromCalendar(int day, int month, int year) {
  std::int64_t m = month;
  std::int64_t y = year;
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  const std::int64_t century = y / 100;
  const std::int64_t yearInCentury = y - 100 * century;
  const std::int64_t n =
      146097 * century / 4 + 1461 * yearInCentury / 4 + (153 * m + 2) / 5 + day + MarchBase;
  return CSysDate(static_cast<std::uint32_t>(n));
}

void CSysDate::toCalendar(int& day, int& month, int& year) const {
  std::int64_t j = 4 * std::int64_t{day_} - (4 * MarchBase + 1);
  const std::int64_t century = j / 146097;
  j = (j - 146097 * century) / 4;
  std::int64_t d = 4 * j + 3;
  const std::int64_t yearInCentury = d / 1461;
  d = (d - 1461 * yearInCentury + 4) / 4;
  std::int64_t m = (5 * d - 3) / 153;
  d = (5 * d - 3 - 153 * m + 5) / 5;
  std::int64_t y = 100 * century + yearInCentury;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  day = static_cast<int>(d);
  month = static_cast<int>(m);
  year = static_cast<int>(y);
}

int CSysDate::weekday() const { return static_cast<int>((std::uint64_t{day_} + 1) % 7); }

String CSysDate::text(const String& separator, bool longYear) const {
  String result;
  if (day_ == 0) return result;
  int day = 0;
  int month = 0;
  int year = 0;
  toCalendar(day, month, year);
  appendTwoDigits(result, day);
  result += separator;
  appendTwoDigits(result, month);
  result += separator;
  if (longYear) {
    appendTwoDigits(result, year / 100);
  }
  appendTwoDigits(result, year % 100);
  return result;
}

CSysTime CSysTime::now() {
  CrtTimeb clock{};
  CrtFtime(&clock);
  return localStandardTime(clock.time, std::uint32_t{clock.millitm} * 1000);
}

CSysTime CSysTime::fromFileTime(std::int64_t secondsSince1970) {
  return localStandardTime(secondsSince1970, 0);
}

CSysTime CSysTime::startOf(const CSysDate& date) {
  const std::int64_t days = std::int64_t{date.dayNumber()} - CSysDate::Day1901;
  std::int64_t seconds = days * SecondsPerDay;
  if (seconds < 0) seconds = 0;
  if (seconds > UINT32_MAX) seconds = UINT32_MAX;
  return CSysTime(static_cast<std::uint32_t>(seconds));
}

bool CSysTime::isDaylightSaving() const {
  const CSysDate standardDay(static_cast<std::uint32_t>(seconds_ / SecondsPerDay) +
                             CSysDate::Day1901);
  int day = 0;
  int month = 0;
  int year = 0;
  standardDay.toCalendar(day, month, year);
  const CSysDate start = lastSundayBefore(31, 3, year);
  const CSysDate end = lastSundayBefore(31, 10, year);
  if (ruleApplies(start) && seconds_ < std::uint64_t{startOf(start).seconds()} + 7200) {
    return false;
  }
  return ruleApplies(end) && seconds_ < std::uint64_t{startOf(end).seconds()} + 3600;
}

std::uint64_t CSysTime::wallSeconds() const {
  return std::uint64_t{seconds_} + (isDaylightSaving() ? 3600 : 0);
}

CSysDate CSysTime::date() const {
  return CSysDate(static_cast<std::uint32_t>(wallSeconds() / SecondsPerDay) + CSysDate::Day1901);
}

String CSysTime::timeText(const String& separator) const {
  const auto secondOfDay = static_cast<int>(wallSeconds() % SecondsPerDay);
  String result;
  appendTwoDigits(result, secondOfDay / 3600);
  result += separator;
  appendTwoDigits(result, secondOfDay / 60 % 60);
  result += separator;
  appendTwoDigits(result, secondOfDay % 60);
  return result;
}

String CSysTime::dateTimeText(const String& dateSeparator, const String& timeSeparator) const {
  String result = date().text(dateSeparator);
  if (!dateSeparator.isEmpty() || !timeSeparator.isEmpty()) result += ' ';
  result += timeText(timeSeparator);
  return result;
}
