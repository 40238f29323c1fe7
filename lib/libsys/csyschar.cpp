#include "libsys/csyschar.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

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

// Umlauts and sharp s: the characters the German comparison treats specially.
constexpr unsigned char germanSpecials[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};

constexpr Table buildSpecialMarks() {
  Table t{};
  for (unsigned char c : germanSpecials) t[c] = 1;
  return t;
}

constexpr Table buildLowered() {
  Table t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = static_cast<unsigned char>((charClassTable[c] & CHAR_UPPER) != 0 ? c + 32 : c);
  }
  return t;
}

constexpr Table isGermanSpecial = buildSpecialMarks();
constexpr Table lowered = buildLowered();

constexpr Table buildGermanWeightsIgnoringCase() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = germanCollationWeights[lowered[c]];
  return t;
}

constexpr Table germanWeightsIgnoringCase = buildGermanWeightsIgnoringCase();

// What decides the order of two characters: their German weights or their byte values,
// of the lowered characters when case is ignored. Only 0 has the key 0.
template <bool German, bool IgnoreCase>
unsigned keyOf(unsigned char c) {
  if constexpr (German) {
    return IgnoreCase ? germanWeightsIgnoringCase[c] : germanCollationWeights[c];
  } else {
    return IgnoreCase ? lowered[c] : c;
  }
}

// German mode orders texts of equal weights by the last pair of differing characters met
// of which one was an umlaut or sharp s (both 0 when there was none).
struct UmlautTieBreak {
  unsigned char a = 0;
  unsigned char b = 0;
  int order() const { return a < b ? -1 : (a > b ? 1 : 0); }
};

// What a pair with an umlaut or sharp s does to the comparison.
struct SpecialPairOutcome {
  int order;            // -1 or 1 when sharp s against "s" decides, else 0
  UmlautTieBreak pair;  // the pair as the tie-break remembers it
  unsigned char stepA;  // 1 when a steps over the second "s" of "ss" as well
  unsigned char stepB;
};

// "s" against sharp s (the other character of a pair whose c1 is not "s"): a following
// character below "s" decides at once; "ss" against sharp s goes on behind the second "s"
// unless the character after it decides.
SpecialPairOutcome settleSharpS(unsigned char c1, const unsigned char* pa,
                                const unsigned char* pb, UmlautTieBreak pair) {
  const unsigned char na = toLower(pa[1]);
  const unsigned char nb = toLower(pb[1]);
  if (c1 == 's') {
    if (na < 's') return {-1, pair, 0, 0};
    if (na == 's') {
      if (static_cast<signed char>(pa[2]) <= static_cast<int>(nb)) return {-1, pair, 0, 0};
      return {0, pair, 1, 0};
    }
  } else {
    if (nb < 's') return {1, pair, 0, 0};
    if (nb == 's') {
      if (static_cast<signed char>(pb[2]) <= static_cast<int>(na)) return {1, pair, 0, 0};
      return {0, pair, 0, 1};
    }
  }
  return {0, pair, 0, 0};
}

// Handles two different characters c1 and c2 of equal weight of which at least one is an
// umlaut or sharp s (lowered when case is ignored); pa and pb point at them.
//
// The rules check the special characters one after the other (the upper-case umlauts,
// the lower-case ones, sharp s); a matching one records the pair, settles sharp s against
// "s" and lowers the pair for the checks after it. Equal weight narrows down what can
// meet: an upper-case umlaut is matched again in its lowered form after the pair was
// lowered, and every other special character meets only characters that lowering leaves
// alone, so the pair recorded last is the lowered pair; "s" can only meet sharp s, which
// is checked last, so nothing else happens to such a pair before the look-ahead.
//
// Identical pairs never come here, so an identical umlaut or sharp s further on cannot
// erase a difference met before it. Inline up to the rare "s" against sharp s.
inline SpecialPairOutcome settleSpecialPair(unsigned char c1, unsigned char c2,
                                            const unsigned char* pa, const unsigned char* pb) {
  const UmlautTieBreak pair{toLower(c1), toLower(c2)};
  if (c1 == 's' || c2 == 's') return settleSharpS(c1, pa, pb, pair);
  return {0, pair, 0, 0};
}

// How many bytes, at most limit, a and b have in common before they differ or both end.
inline std::size_t identicalRun(const unsigned char* a, const unsigned char* b, std::size_t limit) {
  std::size_t i = 0;
  for (; i + 4 <= limit; i += 4) {
    if (a[i] != b[i] || a[i] == 0) return i;
    if (a[i + 1] != b[i + 1] || a[i + 1] == 0) return i + 1;
    if (a[i + 2] != b[i + 2] || a[i + 2] == 0) return i + 2;
    if (a[i + 3] != b[i + 3] || a[i + 3] == 0) return i + 3;
  }
  for (; i < limit; ++i) {
    if (a[i] != b[i] || a[i] == 0) return i;
  }
  return limit;
}

std::uint64_t loadWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The position, in memory order, of the first byte that is not 0 in the non-zero word x.
std::size_t firstSetByte(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(x)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(x)) / 8;
  }
}

// The bytes of x from the k-th in memory order on, moved to where the first ones were.
std::uint64_t dropFirstBytes(std::uint64_t x, std::size_t k) {
  if constexpr (std::endian::native == std::endian::little) {
    return x >> (8 * k);
  } else {
    return x << (8 * k);
  }
}

// How many of the first n bytes a and b have in common, where both hold at least n bytes
// without a 0 and behind bytes of their texts stand before them: compared 8 bytes at a
// time, the last word overlapping the one before it (or, for fewer than 8 bytes, the bytes
// before a and b) so that nothing outside the texts is read.
inline std::size_t identicalRunCounted(const unsigned char* a, const unsigned char* b,
                                       std::size_t n, std::size_t behind = 0) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t diff = loadWord(a + i) ^ loadWord(b + i);
    if (diff != 0) return i + firstSetByte(diff);
  }
  if (i == n) return n;
  if (n >= 8) {
    const std::uint64_t diff = loadWord(a + n - 8) ^ loadWord(b + n - 8);
    return diff != 0 ? n - 8 + firstSetByte(diff) : n;
  }
  if (n + behind >= 8) {
    const std::uint64_t diff = dropFirstBytes(loadWord(a + n - 8) ^ loadWord(b + n - 8), 8 - n);
    return diff != 0 ? firstSetByte(diff) : n;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return n;
}

// Where the texts begin and end, when their lengths are known: the runs of identical bytes
// are then found a word at a time. Without them (nullptr) a run is found byte by byte.
struct TextBounds {
  const unsigned char* startA = nullptr;
  const unsigned char* startB = nullptr;
  const unsigned char* endA = nullptr;
  const unsigned char* endB = nullptr;
};

std::size_t bytesBefore(const unsigned char* p, const unsigned char* end) {
  return p < end ? static_cast<std::size_t>(end - p) : 0;
}

// identicalRun over at most limit positions. With known ends the run cannot go past the
// shorter text: there one text has its terminator and the other a character or its own
// terminator, which ends a run anyway.
template <bool Counted>
inline std::size_t sameBytes(const unsigned char* a, const unsigned char* b, std::size_t limit,
                             TextBounds bounds) {
  if constexpr (Counted) {
    if (*a != *b) return 0;  // where the comparison goes on behind a differing pair
    const std::size_t shorter =
        std::min(bytesBefore(a, bounds.endA), bytesBefore(b, bounds.endB));
    const auto behind = static_cast<std::size_t>(std::min(a - bounds.startA, b - bounds.startB));
    return identicalRunCounted(a, b, std::min(limit, shorter), behind);
  } else {
    return identicalRun(a, b, limit);
  }
}

// The comparison for one mode and case option. Identical bytes weigh the same and, as
// they are no differing pair, touch neither the tie-break nor the "ss" rule: they are
// passed over as a run, and only the positions they take count.
template <bool German, bool IgnoreCase, bool Counted>
int compareTexts(const unsigned char* pa, const unsigned char* pb, std::uint32_t maxCount,
                 TextBounds bounds = {}) {
  UmlautTieBreak tie;
  for (std::uint32_t left = maxCount;;) {
    const std::size_t same = sameBytes<Counted>(pa, pb, left, bounds);
    pa += same;
    pb += same;
    left -= static_cast<std::uint32_t>(same);
    if (left == 0) break;
    unsigned char c1 = *pa;
    unsigned char c2 = *pb;
    if (c1 == c2) return tie.order();  // both texts end here
    const unsigned w1 = keyOf<German, IgnoreCase>(c1);
    const unsigned w2 = keyOf<German, IgnoreCase>(c2);
    if (w1 != w2) return w1 < w2 ? -1 : 1;  // a text that ends first has the smaller key
    if constexpr (German) {
      if constexpr (IgnoreCase) {
        c1 = lowered[c1];
        c2 = lowered[c2];
      }
      if (c1 != c2 && (isGermanSpecial[c1] | isGermanSpecial[c2]) != 0) {
        const SpecialPairOutcome special = settleSpecialPair(c1, c2, pa, pb);
        if (special.order != 0) return special.order;
        tie = special.pair;
        pa += special.stepA;
        pb += special.stepB;
      }
    }
    ++pa;
    ++pb;
    if (--left == 0) break;
  }
  // All positions compared: the tie-break decides when both texts end here.
  return *pa == 0 && *pb == 0 ? tie.order() : 0;
}

}  // namespace

bool collationIsGerman() {
  if (collationMode == CollationMode::Undecided) collationMode = decideCollationMode();
  return collationMode == CollationMode::German;
}

void forgetCollationModeForTest() { collationMode = CollationMode::Undecided; }

namespace {

template <bool Counted>
int compareInMode(const char* a, const char* b, bool ignoreCase, std::uint32_t maxCount,
                  TextBounds bounds) {
  const bool german = collationIsGerman();
  if (maxCount == 0) return 0;
  auto pa = reinterpret_cast<const unsigned char*>(a);
  auto pb = reinterpret_cast<const unsigned char*>(b);
  if (german) {
    return ignoreCase ? compareTexts<true, true, Counted>(pa, pb, maxCount, bounds)
                      : compareTexts<true, false, Counted>(pa, pb, maxCount, bounds);
  }
  return ignoreCase ? compareTexts<false, true, Counted>(pa, pb, maxCount, bounds)
                    : compareTexts<false, false, Counted>(pa, pb, maxCount, bounds);
}

}  // namespace

int collateCompareFull(const char* a, const char* b, bool ignoreCase, std::uint32_t maxCount) {
  return compareInMode<false>(a, b, ignoreCase, maxCount, {});
}

int collateCompareLengthsFull(const char* a, std::uint32_t lengthA, const char* b,
                              std::uint32_t lengthB, bool ignoreCase) {
  const bool german = collationIsGerman();  // the first comparison decides the mode
  const auto pa = reinterpret_cast<const unsigned char*>(a);
  const auto pb = reinterpret_cast<const unsigned char*>(b);
  // Identical bytes decide nothing and leave nothing behind: the comparison proper starts
  // at the first difference, and texts identical over the shorter one's length are ordered
  // by their lengths alone.
  const std::uint32_t shorter = std::min(lengthA, lengthB);
  const auto same = static_cast<std::uint32_t>(identicalRunCounted(pa, pb, shorter));
  int order = 0;
  if (same < shorter) {
    if (german && !ignoreCase) {
      // Two characters of different weight decide at once, as the first step of the
      // comparison below would; the texts' ends and the tie-break do not matter then.
      const unsigned char c1 = pa[same];
      const unsigned char c2 = pb[same];
      const unsigned w1 = germanCollationWeights[c1];
      const unsigned w2 = germanCollationWeights[c2];
      if (w1 != w2) return w1 < w2 ? -1 : 1;
      // A pair of equal weight (no "s" against sharp s, which looks ahead) with nothing but
      // identical bytes behind it up to the shorter text's end: texts of unequal length are
      // ordered by length, others by the pair when it has an umlaut or sharp s, as the
      // comparison below would find.
      const std::uint32_t next = same + 1;
      if (c1 != 's' && c2 != 's' &&
          identicalRunCounted(pa + next, pb + next, shorter - next, next) == shorter - next) {
        if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
        if ((isGermanSpecial[c1] | isGermanSpecial[c2]) == 0) return 0;
        return UmlautTieBreak{toLower(c1), toLower(c2)}.order();
      }
    }
    const TextBounds bounds{pa, pb, pa + lengthA, pb + lengthB};
    order = compareInMode<true>(a + same, b + same, ignoreCase, lengthA - same, bounds);
  }
  if (order != 0) return order;
  return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}
