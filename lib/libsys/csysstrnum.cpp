// String: conversions between numbers and text.
#include <cmath>
#include <cstdint>
#include <limits>

#include "libsys/csyschar.h"
#include "libsys/csysstr.h"
#include "libsys/csysstrint.h"

using csysstr::textLength;

namespace {

bool digitAt(const char* p, const char* end) {
  return p < end && isDigit(static_cast<unsigned char>(*p));
}

const char* skipWhiteSpace(const char* p, const char* end) {
  while (p < end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Reads an optional sign; true for "-".
bool readSign(const char*& p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) return *p++ == '-';
  return false;
}

// x times 10 to the power exponent (negative: divided). Powers up to 22 are exact in a
// double; larger ones go in steps of those, stopping once x has run out of range. Written
// out because std::pow would tie every program to the maths library for this one call.
double timesPowerOfTen(double x, int exponent, bool negative) {
  static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int Largest = 22;
  for (; exponent > Largest && x != 0.0 && !std::isinf(x); exponent -= Largest) {
    x = negative ? x / exact[Largest] : x * exact[Largest];
  }
  if (exponent > Largest) return x;
  return negative ? x / exact[exponent] : x * exact[exponent];
}

// The number in [p, end), read as far as it goes.
double parseDouble(const char* p, const char* end) {
  p = skipWhiteSpace(p, end);
  const bool negative = readSign(p, end);
  double x = 0.0;
  for (; digitAt(p, end); ++p) x = x * 10.0 + (*p - '0');
  if (p < end && *p == DecimalPoint) {
    double scale = 1.0;
    for (++p; digitAt(p, end); ++p) {
      scale *= 10.0;
      x += (*p - '0') / scale;
    }
  }
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    const bool negativeExponent = readSign(p, end);
    // Far beyond any double's range already; keeps the count from overflowing.
    constexpr int ExponentLimit = 100000;
    int exponent = 0;
    for (; digitAt(p, end); ++p) {
      if (exponent < ExponentLimit) exponent = exponent * 10 + (*p - '0');
    }
    if (x != 0.0) x = timesPowerOfTen(x, exponent, negativeExponent);
  }
  return negative ? -x : x;
}

// The decimal integer in [p, end); values beyond 32 bits stop at the nearest limit.
std::int32_t parseInt(const char* p, const char* end) {
  p = skipWhiteSpace(p, end);
  const bool negative = readSign(p, end);
  constexpr std::int64_t Limit = std::int64_t{INT32_MAX} + 1;
  std::int64_t value = 0;
  for (; digitAt(p, end); ++p) {
    value = value * 10 + (*p - '0');
    if (value > Limit) value = Limit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// The leading digit of x, which lies in [0, 10) up to rounding; anything else (rounding
// past 9, NaN) is kept to a decimal digit.
int leadingDigit(double x) {
  if (!(x >= 1.0)) return 0;
  if (x >= 9.0) return 9;
  return static_cast<int>(x);
}

}  // namespace

double textToDouble(const char* text) {
  if (text == nullptr) return std::numeric_limits<double>::infinity();
  return parseDouble(text, text + textLength(text));
}

double String::toDouble() const { return parseDouble(buf_, buf_ + len_); }

double String::doubleOf(const char* separators, std::int32_t n, bool tokenMode) const {
  const SubString field = tokenMode ? token(separators, n) : word(separators, n);
  return field.isEmpty() ? 0.0 : parseDouble(field.begin(), field.end());
}

double String::doubleOfFirstWord() const { return doubleOf(STR_BLANK.c_str(), 0, false); }

std::int32_t String::intOfWord(const char* separators, std::int32_t n) const {
  const SubString field = word(separators, n);
  return parseInt(field.begin(), field.end());
}

bool String::isNumber() const {
  if (len_ == 0) return false;
  std::uint32_t points = 0;
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (!isNumberChar(static_cast<unsigned char>(buf_[i]))) return false;
    if (buf_[i] == '.' && ++points > 1) return false;
  }
  return true;
}

// Rounds half up by adding 0.5 units of the last decimal, brings the value to one digit
// before the point while counting the exponent, and then writes digit by digit.
String& String::appendDouble(double value, int decimals) {
  if (std::isinf(value)) return *this += "1#UNDEF";
  if (decimals < 0) decimals = 6;
  if (value < 0) {
    *this += '-';
    value = -value;
  }
  double rounding = 0.500000001;
  for (int i = 0; i < decimals; ++i) rounding *= 0.1;
  double x = value + rounding;
  int exponent = 0;
  if (x == 0.0) {
    exponent = -(decimals + 1);  // rounding vanished below the smallest double: all zeros
  } else {
    while (x >= 10.0) {
      x *= 0.1;
      ++exponent;
    }
    while (x < 1.0) {
      x *= 10.0;
      --exponent;
    }
  }
  auto emitDigit = [this, &x] {
    const int digit = leadingDigit(x);
    *this += static_cast<char>('0' + digit);
    x = (x - digit) * 10.0;
  };
  if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) emitDigit();
  } else {
    *this += '0';
  }
  if (decimals > 0) *this += DecimalPoint;
  int remaining = decimals;
  for (int zeros = -(exponent + 1); zeros > 0 && remaining > 0; --zeros, --remaining) {
    *this += '0';
  }
  for (; remaining > 0; --remaining) emitDigit();
  return *this;
}

String String::fromInt(std::int32_t value) {
  char text[12];
  char* p = text + sizeof text;
  *--p = '\0';
  // The magnitude as unsigned, so that INT32_MIN needs no positive counterpart.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return String(p);
}

String String::fromHex(std::uint32_t value) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  char text[9];
  char* p = text + sizeof text;
  *--p = '\0';
  do {
    *--p = Digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  return String(p);
}

String String::fromDouble(double value, int decimals, bool plus) {
  String text;
  text.appendDouble(value, decimals);
  if (plus && value > 0) text.replace(SubString(text, 0, 0), "+", 1);
  return text;
}
