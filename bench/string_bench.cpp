// String against std::string, and the German table comparison against ICU's German
// collator and strcmp, in one program so that every case runs beside its peer.
//
// Benchmark names are "case/implementation". Every loop ends with ClobberMemory so that
// the compiler must build, compare or search anew on each iteration.
//
// --fixed_iterations=N runs every selected benchmark exactly N times; instruction counts
// under callgrind (bench/run_string_bench.sh) take the difference of two such runs.
#include <benchmark/benchmark.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libsys/csyschar.h"
#include "libsys/csysmem.h"
#include "libsys/csysstr.h"
#include "libsys/csysstrcache.h"
#include "win32/crt.h"

namespace {

// --- Texts ---------------------------------------------------------------------------------

// Texts come through an opaque pointer so that the compiler cannot fold their lengths.
const char* opaque(const char* text) {
  benchmark::DoNotOptimize(text);
  return text;
}

constexpr char Text40[] = "Rechnungsanschrift der Niederlassung Ost";
constexpr char Text20a[] = "Kundennummer 4711 / ";
constexpr char Text20b[] = "Lieferschein 0815-B7";
constexpr char Text64[] = "Artikelstamm: Schraube M8x40 verzinkt, DIN 933, Packung zu 50 St";
static_assert(sizeof(Text40) == 41 && sizeof(Text20a) == 21 && sizeof(Text20b) == 21);
static_assert(sizeof(Text64) == 65);

// 20 comma-separated fields of 3 to 9 characters.
std::string csvLine() {
  std::string line;
  for (int field = 0; field < 20; ++field) {
    if (field != 0) line += ',';
    line += 'F';
    line += std::to_string(field);
    line.append(static_cast<std::size_t>(2 + field % 7), 'x');
  }
  return line;
}

// Leaves 30 cached blocks too small for any text of these benchmarks, so that no request
// finds a fitting block and no release a free slot: the worst state the cache can be in.
void fillCacheWithSmallBlocks() {
  releaseStringBufferCache();
  std::vector<String> small;
  small.reserve(StringBufferCacheSlots);
  for (int i = 0; i < StringBufferCacheSlots; ++i) small.emplace_back("x");
}

// Leaves 30 cached blocks of 4,096 bytes: every request fits the first of them, which is
// cut to size and comes back as a block of that size into slot 0. From then on the cache is
// in the warm state with 29 more slots taken.
void fillCacheWithLargeBlocks() {
  releaseStringBufferCache();
  for (int i = 0; i < StringBufferCacheSlots; ++i) {
    giveBackStringBuffer(static_cast<char*>(sysAlloc(4096)), 4096);
  }
}

// --- 40-character temporary ------------------------------------------------------------------

void temp40Loop(benchmark::State& state) {
  const char* text = opaque(Text40);
  for (auto _ : state) {
    String s(text);
    benchmark::DoNotOptimize(s.c_str());
    benchmark::ClobberMemory();
  }
  releaseStringBufferCache();
}

// The cache starts empty: after the first iteration the block waits in slot 0.
void Temp40String(benchmark::State& state) {
  releaseStringBufferCache();
  temp40Loop(state);
}

// Every iteration finds the cache empty: the block parked by the destructor is taken back
// out and freed, as the std::string side frees its block, so the String side pays the heap
// for both directions and the cache on top.
void Temp40StringCacheEmpty(benchmark::State& state) {
  releaseStringBufferCache();
  const char* text = opaque(Text40);
  for (auto _ : state) {
    {
      String s(text);
      benchmark::DoNotOptimize(s.c_str());
    }
    releaseStringBufferCache();
    benchmark::ClobberMemory();
  }
}

void Temp40StringCacheFull(benchmark::State& state) {
  fillCacheWithSmallBlocks();
  temp40Loop(state);
}

void Temp40StringCacheLarge(benchmark::State& state) {
  fillCacheWithLargeBlocks();
  temp40Loop(state);
}

void Temp40StdString(benchmark::State& state) {
  const char* text = opaque(Text40);
  for (auto _ : state) {
    std::string s(text);
    benchmark::DoNotOptimize(s.data());
    benchmark::ClobberMemory();
  }
}

// --- Appending 1,000,000 single characters ---------------------------------------------------

constexpr int AppendCount = 1'000'000;

void Append1MString(benchmark::State& state) {
  releaseStringBufferCache();
  for (auto _ : state) {
    String s;
    for (int i = 0; i < AppendCount; ++i) s += static_cast<char>('a' + i % 26);
    benchmark::DoNotOptimize(s.c_str());
    benchmark::ClobberMemory();
  }
}

void Append1MStdString(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < AppendCount; ++i) s += static_cast<char>('a' + i % 26);
    benchmark::DoNotOptimize(s.data());
    benchmark::ClobberMemory();
  }
}

// --- Concatenating two 20-character texts ----------------------------------------------------

void Concat20String(benchmark::State& state) {
  releaseStringBufferCache();
  const String a(opaque(Text20a));
  const String b(opaque(Text20b));
  for (auto _ : state) {
    String c = a + b;
    benchmark::DoNotOptimize(c.c_str());
    benchmark::ClobberMemory();
  }
}

void Concat20StdString(benchmark::State& state) {
  const std::string a(opaque(Text20a));
  const std::string b(opaque(Text20b));
  for (auto _ : state) {
    std::string c = a + b;
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
}

// --- Equality of two 64-character texts --------------------------------------------------------

void Equal64String(benchmark::State& state) {
  const String a(opaque(Text64));
  const String b(opaque(Text64));
  for (auto _ : state) {
    bool same = a == b;
    benchmark::DoNotOptimize(same);
    benchmark::ClobberMemory();
  }
  if (a.c_str() == b.c_str() || a != b) state.SkipWithError("texts not equal in separate buffers");
}

void Equal64StdString(benchmark::State& state) {
  const std::string a(opaque(Text64));
  const std::string b(opaque(Text64));
  for (auto _ : state) {
    bool same = a == b;
    benchmark::DoNotOptimize(same);
    benchmark::ClobberMemory();
  }
  if (a.data() == b.data() || a != b) state.SkipWithError("texts not equal in separate buffers");
}

// --- Token 10 of a 20-field line ---------------------------------------------------------------

constexpr int TokenIndex = 10;

// The obvious std::string code: skip TokenIndex commas with find, then find the end.
std::string_view stdToken(const std::string& line, int n) {
  std::size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
  const std::size_t end = line.find(',', start);
  return std::string_view(line).substr(start, end == std::string::npos ? end : end - start);
}

void Token10String(benchmark::State& state) {
  const String line(csvLine().c_str());
  for (auto _ : state) {
    const SubString field = line.token(",", TokenIndex);
    benchmark::DoNotOptimize(field.begin());
    benchmark::DoNotOptimize(field.count());
    benchmark::ClobberMemory();
  }
}

void Token10StdString(benchmark::State& state) {
  const std::string line = csvLine();
  for (auto _ : state) {
    const std::string_view field = stdToken(line, TokenIndex);
    benchmark::DoNotOptimize(field.data());
    benchmark::DoNotOptimize(field.size());
    benchmark::ClobberMemory();
  }
}

// The field taken out as a text of its own.
void Token10CopyString(benchmark::State& state) {
  releaseStringBufferCache();
  const String line(csvLine().c_str());
  for (auto _ : state) {
    const String field(line.token(",", TokenIndex));
    benchmark::DoNotOptimize(field.c_str());
    benchmark::ClobberMemory();
  }
}

void Token10CopyStdString(benchmark::State& state) {
  const std::string line = csvLine();
  for (auto _ : state) {
    const std::string field(stdToken(line, TokenIndex));
    benchmark::DoNotOptimize(field.data());
    benchmark::ClobberMemory();
  }
}

// --- German comparison of 20-character words ---------------------------------------------------

constexpr std::size_t WordLength = 20;
constexpr std::size_t PairCount = 256;  // a power of two: the loops step with a mask
constexpr char Ae = '\xE4', Oe = '\xF6', Ue = '\xFC', Sz = '\xDF';

// A fixed linear congruential sequence, so that every run compares the same words.
class Sequence {
 public:
  unsigned next(unsigned bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((state_ >> 33) % bound);
  }

 private:
  std::uint64_t state_ = 0x5EED;
};

// 20 code page 1252 characters: a capital (umlauts among them) half of the time, then
// lower case with German letter frequencies; each word has an umlaut, half of them a sharp s.
std::string germanWord(Sequence& seq) {
  static constexpr char capitals[] = "ABDEFGHKLMNPRSTWZ\xC4\xD6\xDC";
  static constexpr char letters[] = "aabcddeeeeeefghhiiiklmnnnnoprrrsssstttuuwz\xE4\xF6\xFC\xDF";
  std::string word;
  for (std::size_t i = 0; i < WordLength; ++i) word += letters[seq.next(sizeof(letters) - 1)];
  if (seq.next(2) == 0) word[0] = capitals[seq.next(sizeof(capitals) - 1)];
  static constexpr char umlauts[] = {Ae, Oe, Ue};
  word[1 + seq.next(WordLength - 1)] = umlauts[seq.next(3)];
  if (seq.next(2) == 0) word[1 + seq.next(WordLength - 1)] = Sz;
  return word;
}

char baseVowel(char umlaut) { return umlaut == Ae ? 'a' : (umlaut == Oe ? 'o' : 'u'); }

// Words in pairs: (words[2i], words[2i + 1]).
using WordSet = std::vector<std::string>;

// Independent words: most pairs differ in their first letter, as in sorting a list.
WordSet randomPairs() {
  Sequence seq;
  WordSet set;
  for (std::size_t i = 0; i < 2 * PairCount; ++i) set.push_back(germanWord(seq));
  return set;
}

// Pairs equal in weight up to their end: the second word has its last umlaut written as
// the plain vowel (the umlaut then decides after the whole text), or another last letter.
WordSet latePairs() {
  Sequence seq;
  WordSet set;
  for (std::size_t i = 0; i < PairCount; ++i) {
    const std::string a = germanWord(seq);
    std::string b = a;
    const std::size_t umlaut = b.find_last_of("\xE4\xF6\xFC");
    if (i % 2 == 0 && umlaut != std::string::npos) {
      b[umlaut] = baseVowel(b[umlaut]);
    } else {
      b.back() = b.back() == 'e' ? 'n' : 'e';
    }
    set.push_back(a);
    set.push_back(b);
  }
  return set;
}

// The same words as String, as UTF-16 for the ICU collator, as UTF-8 for ucol_strcollUTF8.
struct CollationFixture {
  explicit CollationFixture(const WordSet& set) {
    for (const std::string& w : set) {
      strings.emplace_back(w.c_str());
      utf16.emplace_back(w.data(), static_cast<std::int32_t>(w.size()), "windows-1252");
      std::string u8;
      utf16.back().toUTF8String(u8);
      utf8.push_back(std::move(u8));
    }
  }
  std::vector<String> strings;
  std::vector<icu::UnicodeString> utf16;
  std::vector<std::string> utf8;
};

const CollationFixture& fixture(bool late) {
  static const CollationFixture randomSet(randomPairs());
  static const CollationFixture lateSet(latePairs());
  return late ? lateSet : randomSet;
}

icu::Collator& icuGermanCollator() {
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(
        icu::Collator::createInstance(icu::Locale::getGermany(), status));
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "ICU German collator: %s\n", u_errorName(status));
      std::exit(1);
    }
    return c;
  }();
  return *collator;
}

// ucol_open on the same locale: the C interface over the same German rules.
UCollator* icuGermanUCollator() {
  static UCollator* const collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("de_DE", &status);
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "ICU ucol_open(de_DE): %s\n", u_errorName(status));
      std::exit(1);
    }
    return c;
  }();
  return collator;
}

int sign(int v) { return (v > 0) - (v < 0); }

int tableCompare(const CollationFixture& f, std::size_t pair) {
  return f.strings[2 * pair].compare(f.strings[2 * pair + 1]);
}

int icuCompare(const CollationFixture& f, std::size_t pair) {
  UErrorCode status = U_ZERO_ERROR;
  return icuGermanCollator().compare(f.utf16[2 * pair], f.utf16[2 * pair + 1], status);
}

int icuCompareUtf8(const CollationFixture& f, std::size_t pair) {
  const std::string& a = f.utf8[2 * pair];
  const std::string& b = f.utf8[2 * pair + 1];
  UErrorCode status = U_ZERO_ERROR;
  return ucol_strcollUTF8(icuGermanUCollator(), a.data(), static_cast<std::int32_t>(a.size()),
                          b.data(), static_cast<std::int32_t>(b.size()), &status);
}

int plainCompare(const CollationFixture& f, std::size_t pair) {
  return std::strcmp(f.strings[2 * pair].c_str(), f.strings[2 * pair + 1].c_str());
}

using PairCompare = int (*)(const CollationFixture&, std::size_t);

// One comparison per iteration, walking through the pairs.
void compareLoop(benchmark::State& state, bool late, PairCompare compare) {
  const CollationFixture& f = fixture(late);
  std::size_t pair = 0;
  for (auto _ : state) {
    int order = compare(f, pair);
    benchmark::DoNotOptimize(order);
    benchmark::ClobberMemory();
    pair = (pair + 1) & (PairCount - 1);
  }
}

// How often two comparisons agree in sign over a set: shows that the table really runs
// in German mode and orders like the collator.
std::string agreement(bool late, PairCompare a, PairCompare b) {
  const CollationFixture& f = fixture(late);
  std::size_t same = 0;
  for (std::size_t p = 0; p < PairCount; ++p) same += sign(a(f, p)) == sign(b(f, p)) ? 1 : 0;
  return std::to_string(same) + " of " + std::to_string(PairCount);
}

// --- Registration ----------------------------------------------------------------------------

struct Case {
  const char* name;
  void (*run)(benchmark::State&);
};

template <bool Late, PairCompare Compare>
void GermanCompare(benchmark::State& state) {
  compareLoop(state, Late, Compare);
}

constexpr Case Cases[] = {
    {"temp40/String", Temp40String},
    {"temp40/String_cache_empty", Temp40StringCacheEmpty},
    {"temp40/String_cache_full", Temp40StringCacheFull},
    {"temp40/String_cache_large", Temp40StringCacheLarge},
    {"temp40/std_string", Temp40StdString},
    {"append1M/String", Append1MString},
    {"append1M/std_string", Append1MStdString},
    {"concat20/String", Concat20String},
    {"concat20/std_string", Concat20StdString},
    {"equal64/String", Equal64String},
    {"equal64/std_string", Equal64StdString},
    {"token10/String", Token10String},
    {"token10/std_string", Token10StdString},
    {"token10_copy/String", Token10CopyString},
    {"token10_copy/std_string", Token10CopyStdString},
    {"german_random/table", GermanCompare<false, tableCompare>},
    {"german_random/icu_utf16", GermanCompare<false, icuCompare>},
    {"german_random/icu_utf8", GermanCompare<false, icuCompareUtf8>},
    {"german_random/strcmp", GermanCompare<false, plainCompare>},
    {"german_late/table", GermanCompare<true, tableCompare>},
    {"german_late/icu_utf16", GermanCompare<true, icuCompare>},
    {"german_late/icu_utf8", GermanCompare<true, icuCompareUtf8>},
    {"german_late/strcmp", GermanCompare<true, plainCompare>},
};

// Removes --fixed_iterations=N from the arguments; 0 when it is not there.
benchmark::IterationCount takeFixedIterations(int& argc, char** argv) {
  constexpr std::string_view flag = "--fixed_iterations=";
  benchmark::IterationCount n = 0;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, flag.size()) == flag) {
      n = std::strtoll(argv[i] + flag.size(), nullptr, 10);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // As at the program's start-up: German collation before the first comparison.
  CrtSetLocale(CRT_LC_COLLATE, "German");
  if (!collationIsGerman()) {
    std::fprintf(stderr, "string_bench: the collation did not switch to German mode\n");
    return 1;
  }
  const benchmark::IterationCount fixed = takeFixedIterations(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  for (const Case& c : Cases) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(c.name, c.run);
    if (fixed > 0) b->Iterations(fixed);
  }
  benchmark::AddCustomContext(
      "collation", "German table (String::compare); ICU " + std::string(U_ICU_VERSION) + " de_DE");
  benchmark::AddCustomContext("table~ICU random", agreement(false, tableCompare, icuCompare));
  benchmark::AddCustomContext("table~ICU late", agreement(true, tableCompare, icuCompare));
  benchmark::AddCustomContext("table~strcmp random", agreement(false, tableCompare, plainCompare));
  benchmark::AddCustomContext("table~strcmp late", agreement(true, tableCompare, plainCompare));

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
