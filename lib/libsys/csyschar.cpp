#include "libsys/csyschar.h"

#include "win32/crt.h"

namespace {

using Table = std::array<unsigned char, 256>;

constexpr void mark(Table& t, int first, int last, unsigned char bits) {
  for (int c = first; c <= last; ++c) t[c] |= bits;
}

constexpr Table buildClassTable() {
  Table t{};
  mark(t, 'A', 'Z', CHAR_UPPER);
  mark(t, 0xC0, 0xDE, CHAR_UPPER);
  mark(t, 'a', 'z', CHAR_LOWER);
  mark(t, 0xE0, 0xFF, CHAR_LOWER);
  t[0xD7] = CHAR_PUNCT;  // multiplication and division signs sit among the letters
  t[0xF7] = CHAR_PUNCT;
  mark(t, 'A', 'F', CHAR_HEX);
  mark(t, 'a', 'f', CHAR_HEX);
  mark(t, '0', '9', CHAR_DIGIT);
  mark(t, 0x00, 0x1F, CHAR_CONTROL);
  mark(t, 0x7F, 0x7F, CHAR_CONTROL);
  mark(t, 0x21, 0x2F, CHAR_PUNCT);
  mark(t, 0x3A, 0x40, CHAR_PUNCT);
  mark(t, 0x5B, 0x60, CHAR_PUNCT);
  mark(t, 0x7B, 0x7E, CHAR_PUNCT);
  mark(t, 0xA1, 0xBF, CHAR_PUNCT);
  mark(t, 0x09, 0x0D, CHAR_SPACE);
  mark(t, 0x20, 0x20, CHAR_SPACE | CHAR_BLANK);
  mark(t, 0xA0, 0xA0, CHAR_SPACE | CHAR_BLANK);
  return t;
}

// One step of the German order: the codes first..last, each with a weight of its own
// (Own) or all sharing the weight of the step before (Same).
struct OrderStep {
  unsigned char first;
  unsigned char last;
  bool sharesWeight;
};

constexpr OrderStep Own(int first, int last) {
  return {static_cast<unsigned char>(first), static_cast<unsigned char>(last), false};
}
constexpr OrderStep Own(int code) { return Own(code, code); }
constexpr OrderStep Same(int first, int last) {
  return {static_cast<unsigned char>(first), static_cast<unsigned char>(last), true};
}
constexpr OrderStep Same(int code) { return Same(code, code); }

// Ascending German order by character code. Non-letters first, each with its own weight;
// then the letters, a lower-case letter directly before its upper case and the accented
// forms sharing their base letter's weight.
// clang-format off
constexpr OrderStep germanOrder[] = {
    Own(0, 8), Own(14, 31), Own(127), Own(129), Own(141), Own(143), Own(144), Own(157),
    Own(39), Own(45), Own(173), Own(150), Own(151), Own(32), Own(160), Own(9, 13),
    Own(33, 38), Own(40, 42), Own(44), Own(46), Own(47), Own(58), Own(59), Own(63),
    Own(64), Own(91, 94), Own(136), Own(95), Own(96), Own(123, 126), Own(161), Own(166),
    Own(168), Own(175), Own(180), Own(184), Own(191), Own(152), Own(145), Own(146),
    Own(130), Own(147), Own(148), Own(132), Own(139), Own(155), Own(43), Own(60, 62),
    Own(177), Own(171), Own(187), Own(215), Own(247), Own(162, 165), Own(167), Own(169),
    Own(172), Own(174), Own(176), Own(181, 183), Own(134), Own(135), Own(149), Own(133),
    Own(137), Own(128), Own(48), Own(188, 190), Own(49), Own(185), Own(50), Own(178),
    Own(51), Own(179), Own(52, 57),
    // letters
    Own(97), Same(170), Same(224, 230), Own(65), Same(192, 198),                 // a A
    Own(98), Own(66), Own(99), Own(67), Own(231), Own(199),                       // b B c C
    Own(100), Same(240), Own(68), Same(208),                                      // d D
    Own(101), Same(232, 235), Own(69), Same(200, 203),                            // e E
    Own(102), Same(131), Own(70), Own(103), Own(71), Own(104), Own(72),           // f-h
    Own(105), Same(236, 239), Own(73), Same(204, 207),                            // i I
    Own(106), Own(74), Own(107), Own(75), Own(108), Own(76), Own(109), Own(77),   // j-m
    Own(110), Same(241), Own(78), Same(209),                                      // n N
    Own(111), Same(140), Same(156), Same(186), Same(242, 246), Same(248),         // o
    Own(79), Same(210, 214), Same(216),                                           // O
    Own(112), Own(80), Own(113), Own(81), Own(114), Own(82),                      // p-r
    Own(115), Same(138), Same(154), Same(223), Own(83),                           // s S
    Own(116), Own(84), Own(254), Own(222), Own(153),                              // t T
    Own(117), Same(249, 252), Own(85), Same(217, 220),                            // u U
    Own(118), Own(86), Own(119), Own(87), Own(120), Own(88),                      // v-x
    Own(121), Same(159), Same(253), Same(255), Own(89), Same(221),                // y Y
    Own(122), Same(142), Same(158), Own(90),                                      // z Z
};
// clang-format on

constexpr Table buildGermanWeights() {
  Table t{};
  std::array<bool, 256> seen{};
  int weight = -1;
  for (const OrderStep& step : germanOrder) {
    for (int c = step.first; c <= step.last; ++c) {
      if (!step.sharesWeight || weight < 0) ++weight;
      if (seen[c] || weight > 255) throw "a character code appears twice in the German order";
      seen[c] = true;
      t[c] = static_cast<unsigned char>(weight);
    }
  }
  for (bool s : seen) {
    if (!s) throw "the German order misses a character code";
  }
  return t;
}

}  // namespace

constexpr Table charClassTable = buildClassTable();
constexpr Table germanCollationWeights = buildGermanWeights();

static_assert(germanCollationWeights[0] == 0 && germanCollationWeights[1] == 1);
static_assert(germanCollationWeights['a'] < germanCollationWeights['A']);
static_assert(germanCollationWeights[0xDF] == germanCollationWeights['s']);
static_assert(germanCollationWeights['Z'] == 187);

namespace {

enum class CollationMode { Undecided, German, Plain };

CollationMode collationMode = CollationMode::Undecided;

bool beginsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (toLower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*prefix)) {
      return false;
    }
  }
  return true;
}

CollationMode decideCollationMode() {
  const char* name = CrtSetLocale(CRT_LC_COLLATE, nullptr);
  if (name == nullptr || *name == '\0' || beginsWithIgnoringCase(name, "de") ||
      beginsWithIgnoringCase(name, "german")) {
    return CollationMode::German;
  }
  return CollationMode::Plain;
}

// Umlauts and sharp s, in the order the German comparison checks them.
constexpr unsigned char germanSpecials[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};

}  // namespace

bool collationIsGerman() {
  if (collationMode == CollationMode::Undecided) collationMode = decideCollationMode();
  return collationMode == CollationMode::German;
}

void forgetCollationModeForTest() { collationMode = CollationMode::Undecided; }

int collateCompare(const char* a, const char* b, bool ignoreCase, std::uint32_t maxCount) {
  const bool german = collationIsGerman();
  if (maxCount == 0) return 0;
  auto pa = reinterpret_cast<const unsigned char*>(a);
  auto pb = reinterpret_cast<const unsigned char*>(b);
  // The last umlaut pair met: it orders texts whose weights are all equal.
  unsigned char ra = 0;
  unsigned char rb = 0;
  for (std::uint32_t compared = 0;;) {
    unsigned char c1 = *pa;
    unsigned char c2 = *pb;
    if (ignoreCase) {
      c1 = toLower(c1);
      c2 = toLower(c2);
    }
    const unsigned w1 = german ? germanCollationWeights[c1] : c1;
    const unsigned w2 = german ? germanCollationWeights[c2] : c2;
    if (w1 == 0) return w2 == 0 ? 0 : -1;
    if (w2 == 0 || w1 > w2) return 1;
    if (w1 < w2) return -1;
    ++pa;
    ++pb;
    if (german) {
      for (unsigned char special : germanSpecials) {
        if (c1 != special && c2 != special) continue;
        const unsigned char na = toLower(*pa);
        const unsigned char nb = toLower(*pb);
        const unsigned char la = toLower(c1);
        const unsigned char lb = toLower(c2);
        ra = c1;
        rb = c2;
        // "s" against sharp s (0xDF): the text with "ss" steps over its second "s" and continues.
        if (la == 's' && na < 's') return -1;
        if (lb == 's' && nb < 's') return 1;
        if (la == 's' && na == 's') {
          if (static_cast<signed char>(pa[1]) <= static_cast<int>(nb)) return -1;
          ++pa;
        }
        if (lb == 's' && nb == 's') {
          if (static_cast<signed char>(pb[1]) <= static_cast<int>(na)) return 1;
          ++pb;
        }
        c1 = la;
        c2 = lb;
      }
      if (*pa == 0 && *pb == 0) return ra < rb ? -1 : (ra > rb ? 1 : 0);
    }
    if (++compared == maxCount) return 0;
  }
}
