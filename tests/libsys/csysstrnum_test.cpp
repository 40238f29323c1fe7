#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "libsys/csysstr.h"
#include "strtestsupport.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(StringNumber, AppendDoubleRoundsHalfUp) {
  const std::string fourHundredZeros = "0." + std::string(400, '0');
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.5, 0, "1"},
      {-0.0001, 2, "-0.00"},
      {Infinity, 2, "1#UNDEF"},
      {-Infinity, 0, "1#UNDEF"},
      {2.5, 2, "2.50"},
      {0.05, 1, "0.1"},
      {12345.678, 0, "12346"},
      {0.0, -1, "0.000000"},  // < 0 means 6 decimals
      {0.0, 0, "0"},
      {1e-7, 3, "0.000"},
      {0.0123, 4, "0.0123"},
      {123.456, 1, "123.5"},
      {-1.005, 2, "-1.01"},
      {9.9999, 2, "10.00"},
      {1e15, 0, "1000000000000000"},
      {0.0, 400, fourHundredZeros.c_str()},  // the rounding term underflows
      {std::nan(""), 2, "0.00"},
  };
  for (const auto& c : cases) {
    String s("x=");
    s.appendDouble(c.value, c.decimals);
    EXPECT_EQ(s, ("x=" + std::string(c.text)).c_str()) << c.value << " with " << c.decimals;
  }
}

TEST(StringNumber, NumbersToText) {
  const struct {
    String text;
    const char* expected;
  } cases[] = {
      {String::fromInt(0), "0"},
      {String::fromInt(-2147483647 - 1), "-2147483648"},
      {String::fromInt(2147483647), "2147483647"},
      {String::fromInt(-7), "-7"},
      {String::fromHex(0), "0"},
      {String::fromHex(255), "FF"},
      {String::fromHex(0xFFFFFFFF), "FFFFFFFF"},
      {String::fromHex(0x10A), "10A"},
      {String::fromDouble(1.5, 1, true), "+1.5"},
      {String::fromDouble(0.0, 1, true), "0.0"},
      {String::fromDouble(-1.0, 0, true), "-1"},
      {String::fromDouble(1.5, 1), "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(StringNumber, DecimalPointServesBothDirections) {
  DecimalPoint = ',';
  String s;
  s.appendDouble(2.5, 1);
  const double parsed = textToDouble("2,5");
  const double notParsed = textToDouble("2.5");
  DecimalPoint = '.';
  EXPECT_EQ(s, "2,5");
  EXPECT_EQ(parsed, 2.5);
  EXPECT_EQ(notParsed, 2.0);
}

TEST(StringNumber, TextToDouble) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"  -1.5e2x", -150.0}, {"", 0.0},          {"abc", 0.0},      {"1e3", 1000.0},
      {"+.5", 0.5},          {"1E-2", 0.01},     {"\t\xA0" "7", 7.0}, {"0e999999999999", 0.0},
      {"-", 0.0},            {"12.", 12.0},      {"3.25e+1", 32.5},
      // Exponents beyond the exactly representable powers of ten.
      {"2.5e40", 2.5e40},    {"1e-30", 1e-30},   {"-4e300", -4e300}, {"1e-999", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(textToDouble(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(String(c.text).toDouble(), c.value) << c.text;
  }
  EXPECT_EQ(textToDouble(nullptr), Infinity);
  EXPECT_EQ(textToDouble("1e999"), Infinity);
}

TEST(StringNumber, FieldsAsNumbers) {
  const String line("1;2.5;;x;12e5");
  EXPECT_EQ(line.doubleOf(";", 1, true), 2.5);
  EXPECT_EQ(line.doubleOf(";", 2, true), 0.0);
  EXPECT_EQ(line.doubleOf(";", 2, false), 0.0) << "word 2 is x";
  EXPECT_EQ(line.doubleOf(";", 3, false), 1.2e6);
  EXPECT_EQ(line.doubleOf(";", 9, true), 0.0);
  EXPECT_EQ(String("12e5").doubleOf("e", 0, true), 12.0) << "a field ends at its separator";
  EXPECT_EQ(String("  3.5 kg").doubleOfFirstWord(), 3.5);
  EXPECT_EQ(String("").doubleOfFirstWord(), 0.0);

  const struct {
    const char* text;
    const char* separators;
    std::int32_t n;
    std::int32_t value;
  } ints[] = {
      {"10 -20 +30", " ", 1, -20},       {"10 -20 +30", " ", 2, 30},
      {"255,128,0", ",", 1, 128},        {"a, 12", ",", 1, 12},
      {"x", " ", 0, 0},                  {"", " ", 0, 0},
      {"12x", " ", 0, 12},               {"2147483647", " ", 0, 2147483647},
      {"-2147483648", " ", 0, -2147483647 - 1}, {"99999999999", " ", 0, 2147483647},
      {"-99999999999", " ", 0, -2147483647 - 1},
  };
  for (const auto& c : ints) {
    EXPECT_EQ(String(c.text).intOfWord(c.separators, c.n), c.value) << c.text << " " << c.n;
  }
}

TEST(StringNumber, IsNumber) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"", false},    {"12", true},   {"-1.5", true}, {"1,000.5", true}, {"1.2.3", false},
      {"+-", true},   {"1e5", false}, {" 1", false},  {".", true},
  };
  for (const auto& c : cases) EXPECT_EQ(String(c.text).isNumber(), c.number) << c.text;
}
