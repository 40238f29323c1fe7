// String: search, tokens, words and cutting.
#include <cstdint>
#include <cstring>

#include "libsys/csyschar.h"
#include "libsys/csysstr.h"
#include "libsys/csysstrint.h"

using csysstr::inSet;
using csysstr::textLength;

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

bool String::find(const char* needle, std::uint32_t start, std::uint32_t* position) const {
  if (start >= len_) return false;
  const char* hit = std::strstr(buf_ + start, orEmpty(needle));
  if (hit == nullptr) return false;
  if (position != nullptr) *position = static_cast<std::uint32_t>(hit - buf_);
  return true;
}

SubString String::findNth(const char* needle, std::uint32_t n) const {
  const std::uint32_t needleLength = textLength(needle);
  if (needleLength == 0) return SubString(*this, 0, 0);
  std::uint32_t from = 0;
  std::uint32_t at = 0;
  for (std::uint32_t k = 0;; ++k) {
    if (!find(needle, from, &at)) return SubString(*this, 0, 0);
    if (k == n) return SubString(*this, at, needleLength);
    from = at + needleLength;
  }
}

SubString String::findLast(const char* needle) const {
  const std::uint32_t needleLength = textLength(needle);
  if (needleLength == 0 || needleLength > len_) return SubString(*this, 0, 0);
  for (std::uint32_t pos = len_ - needleLength;; --pos) {
    if (buf_[pos] == needle[0] && collateCompare(buf_ + pos, needle, false, needleLength) == 0) {
      return SubString(*this, pos, needleLength);
    }
    if (pos == 0) return SubString(*this, 0, 0);
  }
}

std::uint32_t String::countChar(char ch) const {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < len_; ++i) n += buf_[i] == ch ? 1 : 0;
  return n;
}

String String::left(std::uint32_t n) const {
  return String(SubString(*this, 0, n < len_ ? n : len_));
}

String String::right(std::uint32_t n) const {
  const std::uint32_t count = n < len_ ? n : len_;
  return String(SubString(*this, len_ - count, count));
}

SubString String::token(const char* separators, std::int32_t n) const {
  separators = orEmpty(separators);
  const std::size_t setSize = std::strlen(separators);
  if (setSize == 1) {
    const char separator = separators[0];
    std::uint32_t start = 0;
    for (std::int32_t k = 0; k < n; ++k) {
      const void* hit = std::memchr(buf_ + start, separator, len_ - start);
      if (hit == nullptr) return SubString(*this, 0, 0);
      start = static_cast<std::uint32_t>(static_cast<const char*>(hit) - buf_) + 1;
    }
    const void* next = std::memchr(buf_ + start, separator, len_ - start);
    const std::uint32_t end =
        next != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(next) - buf_) : len_;
    return SubString(*this, start, end - start);
  }
  std::uint32_t start = 0;
  for (std::int32_t passed = 0; passed < n && start < len_; ++start) {
    if (inSet(separators, setSize, buf_[start])) ++passed;
  }
  if (start == len_) return SubString(*this, 0, 0);
  std::uint32_t end = start;
  while (end < len_ && !inSet(separators, setSize, buf_[end])) ++end;
  return SubString(*this, start, end - start);
}

SubString String::word(const char* separators, std::int32_t n) const {
  if (n < 0) return SubString(*this, 0, 0);
  separators = orEmpty(separators);
  const std::size_t setSize = std::strlen(separators);
  std::uint32_t i = 0;
  std::uint32_t start = 0;
  for (std::int32_t k = 0; k <= n; ++k) {
    while (i < len_ && inSet(separators, setSize, buf_[i])) ++i;
    if (i == len_) return SubString(*this, 0, 0);
    start = i;
    while (i < len_ && !inSet(separators, setSize, buf_[i])) ++i;
  }
  return SubString(*this, start, i - start);
}

String String::cutHead(std::uint32_t n) {
  if (n == 0) return String();
  const std::uint32_t count = n < len_ ? n : len_;
  String head(SubString(*this, 0, count));
  removeRange(0, count);
  return head;
}

String String::cutFirstToken(const String& separators, bool tokenMode) {
  const SubString first = tokenMode ? token(separators.c_str(), 0) : word(separators.c_str(), 0);
  String result(first);
  if (!first.isEmpty()) removeRange(0, first.position() + first.count());
  if (tokenMode) {
    if (len_ > 0) removeRange(0, 1);
  } else {
    std::uint32_t run = 0;
    while (run < len_ && inSet(separators.c_str(), separators.length(), buf_[run])) ++run;
    removeRange(0, run);
  }
  return result;
}
