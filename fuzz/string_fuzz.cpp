// Texts reach String from everywhere outside: files, the registry, the command line. Whatever
// their bytes, the search, token, edit and number operations must stay inside their Strings
// and keep what callers rely on; the collating comparison must be antisymmetric.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libsys/csyschar.h"
#include "libsys/csysstr.h"
#include "win32/crt.h"

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

std::string textOf(const SubString& range) { return std::string(range.begin(), range.count()); }
std::string textOf(const String& s) { return std::string(s.c_str(), s.length()); }

bool inSet(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// The words of text: maximal runs of characters outside set.
std::vector<std::string> wordsOf(const std::string& text, const std::string& set) {
  std::vector<std::string> words;
  std::string current;
  for (char c : text) {
    if (!inSet(set, c)) {
      current += c;
    } else if (!current.empty()) {
      words.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

void checkNumbers(const std::string& text, const std::string& separators, std::int32_t n) {
  const String s(text.c_str());
  const double direct = textToDouble(text.c_str());
  const double viaString = s.toDouble();
  check((std::isnan(direct) && std::isnan(viaString)) || direct == viaString);

  // White space, a sign and decimal digits, held at the 32-bit limits.
  const SubString word = s.word(separators.c_str(), n);
  const char* p = word.begin();
  const char* end = word.end();
  while (p < end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  std::int64_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (value <= INT32_MAX) value = value * 10 + (*p - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  check(s.intOfWord(separators.c_str(), n) == value);
}

void checkTokensAndWords(const std::string& text, const std::string& separators, std::int32_t n) {
  const String s(text.c_str());
  // Token n: the fields between single separator characters (n < 0 counts as 0).
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (inSet(separators, c)) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  const std::size_t index = n < 0 ? 0 : static_cast<std::size_t>(n);
  check(textOf(s.token(separators.c_str(), n)) == (index < fields.size() ? fields[index] : ""));
  const std::vector<std::string> words = wordsOf(text, separators);
  const std::string word = textOf(s.word(separators.c_str(), n));
  check(word == (n >= 0 && static_cast<std::size_t>(n) < words.size() ? words[n] : ""));

  for (bool tokenMode : {false, true}) {
    String rest(text.c_str());
    const String first = rest.cutFirstToken(String(separators.c_str()), tokenMode);
    const std::string cut = textOf(first);
    const std::string left = textOf(rest);
    check(left.size() <= text.size() &&
          text.compare(text.size() - left.size(), left.size(), left) == 0);
    const std::string removed = text.substr(0, text.size() - left.size());
    if (tokenMode) {
      check(cut == textOf(s.token(separators.c_str(), 0)));
      check(removed.size() == cut.size() + (text.size() > cut.size() ? 1 : 0));
      check(removed.compare(0, cut.size(), cut) == 0);
    } else {
      check(cut == (words.empty() ? "" : words[0]));
      // Leading separators, the word, and the separators behind it.
      const std::size_t at = removed.find_first_not_of(separators);
      if (cut.empty()) {
        check(at == std::string::npos);
      } else {
        check(at != std::string::npos && removed.compare(at, cut.size(), cut) == 0);
        check(removed.find_first_not_of(separators, at + cut.size()) == std::string::npos);
      }
    }
  }
}

void checkSearchAndReplace(const std::string& text, const std::string& needle,
                           const std::string& replacement) {
  const String s(text.c_str());
  // The last position where the first character matches and the collating comparison
  // over the needle's length gives 0.
  const SubString last = s.findLast(needle.c_str());
  std::size_t expected = std::string::npos;
  if (!needle.empty() && needle.size() <= text.size()) {
    for (std::size_t pos = text.size() - needle.size() + 1; pos-- > 0;) {
      if (text[pos] == needle[0] &&
          collateCompare(text.c_str() + pos, needle.c_str(), false,
                         static_cast<std::uint32_t>(needle.size())) == 0) {
        expected = pos;
        break;
      }
    }
  }
  if (expected == std::string::npos) {
    check(last.isEmpty() && last.position() == 0);
  } else {
    check(last.position() == expected && last.count() == needle.size());
  }

  String replaced(text.c_str());
  const std::uint32_t made =
      replaced.replaceAll(String(needle.c_str()), String(replacement.c_str()));
  check(made <= 1001);
  check(replaced.length() == text.size() + made * replacement.size() - made * needle.size());
  if (made == 0) check(textOf(replaced) == text);
  if (!needle.empty()) check(made <= text.size() / needle.size());
}

void checkEscape(const std::string& text, char e, std::string chIn, std::string chOut) {
  const std::size_t pairs = chIn.size() < chOut.size() ? chIn.size() : chOut.size();
  chIn.resize(pairs);
  chOut.resize(pairs);
  String s(text.c_str());
  s.escape(e, String(chIn.c_str()), String(chOut.c_str()));
  std::size_t added = 0;
  for (char c : text) added += c == e || inSet(chIn, c) ? 1 : 0;
  check(s.length() == text.size() + added);
  // The way back is unique when the escaped forms are distinct and none is the escape
  // character itself.
  bool reversible = pairs > 0 && !inSet(chOut, e);
  for (std::size_t i = 0; i < pairs; ++i) reversible = reversible && chOut.find(chOut[i]) == i;
  if (!reversible) return;
  s.unescape(e, String(chOut.c_str()), String(chIn.c_str()));
  check(textOf(s) == text);
}

void checkWidth(const std::string& text, std::uint32_t width, bool atEnd, char fill) {
  String padded(text.c_str());
  padded.pad(width, atEnd, fill);
  const std::string p = textOf(padded);
  if (width == INONE || width <= text.size()) {
    check(p == text);
  } else {
    const std::string fills(width - text.size(), fill);
    check(p == (atEnd ? text + fills : fills + text));
  }

  String sized(text.c_str());
  sized.setWidth(width, atEnd, fill);
  const std::string w = textOf(sized);
  if (width == INONE || width >= text.size()) {
    check(w == (width == INONE ? text : p));
  } else {
    check(w == (atEnd ? text.substr(0, width) : text.substr(text.size() - width)));
  }
}

void checkCollation(const std::string& a, const std::string& b, std::uint32_t maxCount) {
  for (bool ignoreCase : {false, true}) {
    for (std::uint32_t m : {INONE, maxCount}) {
      const int ab = collateCompare(a.c_str(), b.c_str(), ignoreCase, m);
      const int ba = collateCompare(b.c_str(), a.c_str(), ignoreCase, m);
      check(ab >= -1 && ab <= 1 && ab == -ba);
      check(collateCompare(a.c_str(), a.c_str(), ignoreCase, m) == 0);
    }
    // Strings know their lengths and compare runs a word at a time: the same order as the
    // texts over the first one's length, then the shorter first.
    const auto length = static_cast<std::uint32_t>(a.size());
    int order = collateCompare(a.c_str(), b.c_str(), ignoreCase, length);
    if (order == 0) order = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    check(String(a.c_str()).compare(String(b.c_str()), ignoreCase) == order);
  }
}

// A String ends at its first NUL byte, so the texts do too.
std::string text(FuzzedDataProvider& in) {
  const std::string bytes = in.ConsumeRandomLengthString(64);
  return std::string(bytes.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // As at the program's start-up: the comparison runs in German mode.
  CrtSetLocale(CRT_LC_COLLATE, "German");
  if (!collationIsGerman()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto n = in.ConsumeIntegralInRange<std::int32_t>(-2, 40);
  const auto width = in.ConsumeIntegralInRange<std::uint32_t>(0, 300);
  const bool atEnd = in.ConsumeBool();
  const char e = static_cast<char>(in.ConsumeIntegralInRange<int>(1, 255));
  const char fill = static_cast<char>(in.ConsumeIntegralInRange<int>(1, 255));
  const auto maxCount = in.ConsumeIntegral<std::uint8_t>();
  const std::string separators = text(in);
  const std::string needle = text(in);
  const std::string other = text(in);
  const std::string chIn = text(in);
  const std::string chOut = text(in);
  const std::string main(in.ConsumeRemainingBytesAsString().c_str());

  checkNumbers(main, separators, n);
  checkTokensAndWords(main, separators, n);
  checkSearchAndReplace(main, needle, other);
  checkEscape(main, e, chIn, chOut);
  checkWidth(main, width == 300 ? INONE : width, atEnd, fill);
  checkCollation(main, other, maxCount);
  checkCollation(main, needle, maxCount);
  return 0;
}
