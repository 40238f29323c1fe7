// Character classes, case conversion and the collating comparison of code page 1252 text.
//
// The base library classifies and orders characters with tables of its own, independent
// of the system's locales. Every ordering comparison, prefix test and collating search of
// String and of the lists goes through collateCompare.
#pragma once

#include <array>
#include <cstdint>

// Class bits of charClassTable.
constexpr unsigned char CHAR_UPPER = 0x01;    // A-Z, 0xC0-0xDE except 0xD7
constexpr unsigned char CHAR_LOWER = 0x02;    // a-z, 0xE0-0xFF except 0xF7
constexpr unsigned char CHAR_DIGIT = 0x04;    // 0-9
constexpr unsigned char CHAR_CONTROL = 0x08;  // 0x00-0x1F, 0x7F
constexpr unsigned char CHAR_PUNCT = 0x10;    // printable ASCII non-alphanumerics, 0xA1-0xBF,
                                              // 0xD7, 0xF7
constexpr unsigned char CHAR_SPACE = 0x20;    // 0x09-0x0D, 0x20, 0xA0
constexpr unsigned char CHAR_HEX = 0x40;      // A-F, a-f
constexpr unsigned char CHAR_BLANK = 0x80;    // 0x20, 0xA0

// One set of class bits per byte value; 0x80-0x9F and 0xDF (sharp s) belong to no class.
extern const std::array<unsigned char, 256> charClassTable;

// Collation weights of German mode, one per byte value: lower case directly before its
// upper case, accented letters as their base letter, sharp s as "s". Only order and equality of
// weights carry meaning; 0 belongs to the terminator alone.
extern const std::array<unsigned char, 256> germanCollationWeights;

inline bool isDigit(unsigned char c) { return (charClassTable[c] & CHAR_DIGIT) != 0; }
inline bool isWhiteSpace(unsigned char c) { return (charClassTable[c] & CHAR_SPACE) != 0; }
// A digit or one of "+,-.".
inline bool isNumberChar(unsigned char c) {
  return isDigit(c) || c == '+' || c == ',' || c == '-' || c == '.';
}
// Upper-case letters become c + 32, everything else stays (so sharp s stays).
inline unsigned char toLower(unsigned char c) {
  return (charClassTable[c] & CHAR_UPPER) != 0 ? static_cast<unsigned char>(c + 32) : c;
}
// Lower-case letters become c - 32 (0xFF becomes 0xDF), everything else stays.
inline unsigned char toUpper(unsigned char c) {
  return (charClassTable[c] & CHAR_LOWER) != 0 ? static_cast<unsigned char>(c - 32) : c;
}

// The comparison mode, decided by the first call in the process from the run-time
// library's collation locale name (CRT_LC_COLLATE): German when the name is missing or
// empty or begins with "de" or "german" in any case, plain otherwise. Start-up sets the
// name to "German" before the first comparison.
bool collationIsGerman();

// The mode as decided so far. Read it through collationIsGerman(), which decides it; it
// is visible here only for the inline part of collateCompare.
enum class CollationMode : unsigned char { Undecided, German, Plain };
inline CollationMode collationMode = CollationMode::Undecided;

// collateCompare without its inline first-character test.
int collateCompareFull(const char* a, const char* b, bool ignoreCase, std::uint32_t maxCount);

// Compares the zero-terminated texts a and b over at most maxCount positions (INONE: the
// whole texts; 0 gives 0) and answers -1, 0 or 1. A text that ends first is the smaller.
// In German mode the weights above decide; texts of equal weight are then ordered by the
// raw bytes of the last pair of differing characters of which one is an umlaut or sharp s
// ("M\xE4" "dchenstra\xDF" "e" after "Madchenstra\xDF" "e": the identical sharp s leaves the
// umlaut pair in force), and sharp s stands against "ss". In plain mode the byte values
// decide. ignoreCase lowers upper-case letters first.
//
// Inline because sorting compares mostly words that differ in their first letter, and
// that case needs no call.
inline int collateCompare(const char* a, const char* b, bool ignoreCase, std::uint32_t maxCount) {
  if (collationMode == CollationMode::German && !ignoreCase && maxCount != 0) {
    const auto c1 = static_cast<unsigned char>(*a);
    const auto c2 = static_cast<unsigned char>(*b);
    const unsigned w1 = germanCollationWeights[c1];
    const unsigned w2 = germanCollationWeights[c2];
    if (w1 != w2) return w1 < w2 ? -1 : 1;
  }
  return collateCompareFull(a, b, ignoreCase, maxCount);
}

int collateCompareLengthsFull(const char* a, std::uint32_t lengthA, const char* b,
                              std::uint32_t lengthB, bool ignoreCase);

// The order of two texts of known lengths that hold no 0 byte before their ends: what
// collateCompare over the first text's length answers, and when that is 0 the shorter text
// first. The same answer as collateCompare gives, found faster: runs of identical bytes are
// passed over a word at a time, which only known lengths allow.
inline int collateCompareLengths(const char* a, std::uint32_t lengthA, const char* b,
                                 std::uint32_t lengthB, bool ignoreCase) {
  if (collationMode == CollationMode::German && !ignoreCase && lengthA != 0) {
    const unsigned w1 = germanCollationWeights[static_cast<unsigned char>(*a)];
    const unsigned w2 = germanCollationWeights[static_cast<unsigned char>(*b)];
    if (w1 != w2) return w1 < w2 ? -1 : 1;
  }
  return collateCompareLengthsFull(a, lengthA, b, lengthB, ignoreCase);
}

// For tests only: forgets the decision, so that the next comparison decides again from
// the collation locale name then in force.
void forgetCollationModeForTest();
