// String: construction, assignment, appending, access and comparison.
#include "libsys/csysstr.h"

#include <cstdint>

#include "libsys/csysbreak.h"
#include "libsys/csyschar.h"
#include "libsys/csysmem.h"
#include "libsys/csysstrcache.h"
#include "libsys/csysstrint.h"

using csysstr::SourceFile;
using csysstr::SpareRoom;
using csysstr::textLength;

namespace {

// The text of Strings that own no block. Only its terminator is ever written, as 0.
char unownedEmpty[1] = {'\0'};

// Where a write out of range goes while break-pending lets the operation go on.
char outOfRangeScratch;

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// --- SubString ---------------------------------------------------------------------------

void SubString::rejectRange() {
  assertFailed("0", SourceFile, 274);
  pos_ = 0;
  count_ = 0;
}

// --- Buffers -----------------------------------------------------------------------------

void String::becomeEmptyUnowned() {
  buf_ = unownedEmpty;
  len_ = 0;
  cap_ = 0;
}

bool String::noBufferTaken(std::uint64_t size, int line) {
  // A size beyond 32 bits never reached the cache; a request that did has had its fatal stop.
  if (size > UINT32_MAX) fatalStop("no memory for alloc request of size:");
  assertFailed("p!=NULL", SourceFile, line);
  becomeEmptyUnowned();
  return false;
}

bool String::resizeBuffer(std::uint64_t newCapacity) {
  char* p = nullptr;
  if (newCapacity > UINT32_MAX) {
    fatalStop("no memory for alloc request of size:");
  } else if (cap_ == 0) {
    p = takeStringBuffer(static_cast<std::uint32_t>(newCapacity));
    if (p != nullptr) p[0] = '\0';
  } else {
    p = static_cast<char*>(sysRealloc(buf_, newCapacity));
    if (p == nullptr) fatalStop("no memory for alloc request of size:");
  }
  if (p == nullptr) return false;
  buf_ = p;
  cap_ = static_cast<std::uint32_t>(newCapacity);
  return true;
}

bool String::growBy(std::uint32_t extra) {
  return resizeBuffer(static_cast<std::uint64_t>(cap_) + extra);
}

bool String::owns(const char* p) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto start = reinterpret_cast<std::uintptr_t>(buf_);
  return at >= start && at <= start + len_;
}

// --- Construction --------------------------------------------------------------------------

String::String() { initFrom(nullptr, 0, SpareRoom, 286); }

String::String(const char* text, std::uint32_t extraRoom) {
  const std::uint32_t n = textLength(text);
  initFrom(text, n, std::uint64_t{n} + extraRoom + 1, 312);
}

String::String(const String& other) {
  initFrom(other.buf_, other.len_, std::uint64_t{other.len_} + SpareRoom, 319);
}

String::String(const SubString& range) {
  initFrom(range.begin(), range.count(), std::uint64_t{range.count()} + SpareRoom, 335);
}

String::String(char ch, std::uint32_t count, std::uint32_t extraRoom) {
  len_ = 0;
  if (!takeBuffer(std::uint64_t{count} + extraRoom + 1, 353)) return;
  std::memset(buf_, ch, count);
  truncate(count);
}

String::String(String&& other) noexcept : buf_(other.buf_), len_(other.len_), cap_(other.cap_) {
  other.becomeEmptyUnowned();
}

// --- Assignment and appending --------------------------------------------------------------

String& String::operator=(const String& other) {
  if (buf_ == other.buf_) return *this;
  if (other.len_ >= cap_) {
    releaseBuffer();
    if (!takeBuffer(other.cap_, 395)) return *this;
  }
  std::memcpy(buf_, other.buf_, std::size_t{other.len_} + 1);
  len_ = other.len_;
  return *this;
}

// Ends as copy assignment does, but takes over other's buffer where copying would have
// needed a new one of other's capacity.
String& String::operator=(String&& other) noexcept {
  if (buf_ == other.buf_) return *this;
  if (other.len_ < cap_) {
    std::memcpy(buf_, other.buf_, std::size_t{other.len_} + 1);
    len_ = other.len_;
    return *this;
  }
  releaseBuffer();
  buf_ = other.buf_;
  len_ = other.len_;
  cap_ = other.cap_;
  other.becomeEmptyUnowned();
  return *this;
}

String& String::operator=(const char* text) {
  text = orEmpty(text);
  const std::uint32_t n = textLength(text);
  if (n >= cap_) {  // text cannot lie in this buffer: it would be shorter than cap_
    releaseBuffer();
    if (!takeBuffer(std::uint64_t{n} + SpareRoom, 439)) return *this;
  }
  std::memmove(buf_, text, std::size_t{n} + 1);
  len_ = n;
  return *this;
}

String& String::operator=(const SubString& range) {
  if (&range.owner() == this) {
    const SubString own(*this, range.position(), range.count());  // still inside?
    std::memmove(buf_, own.begin(), own.count());
    truncate(own.count());
    return *this;
  }
  const std::uint32_t n = range.count();
  if (n >= cap_) {
    releaseBuffer();
    if (!takeBuffer(std::uint64_t{n} + SpareRoom, 420)) return *this;
  }
  if (n != 0) std::memcpy(buf_, range.begin(), n);
  truncate(n);
  return *this;
}

String& String::append(const char* chars, std::uint32_t count) {
  if (count == 0) return *this;
  if (std::uint64_t{cap_} <= std::uint64_t{len_} + count) {
    // The characters may be this String's own, and the buffer may move.
    const bool own = owns(chars);
    const std::ptrdiff_t offset = own ? chars - buf_ : 0;
    if (!growBy(count + 15)) return *this;
    if (own) chars = buf_ + offset;
  }
  std::memmove(buf_ + len_, chars, count);
  truncate(len_ + count);
  return *this;
}

String operator+(const String& a, const String& b) {
  String result(a.c_str(), b.length() + 15);
  result += b;
  return result;
}

String operator+(const String& a, const char* b) {
  const std::uint32_t n = textLength(b);
  String result(a.c_str(), n + 15);
  result.append(b, n);
  return result;
}

String operator+(const char* a, const String& b) {
  String result(a, b.length() + 15);
  result += b;
  return result;
}

// --- Access ----------------------------------------------------------------------------------

char String::readOutOfRange() const {
  assertFailed("!(i >= len)", SourceFile, 173);
  return '\0';
}

char& String::writeOutOfRange() const {
  assertFailed("!(i >= len)", SourceFile, 174);
  outOfRangeScratch = '\0';
  return outOfRangeScratch;
}

// --- Comparison ------------------------------------------------------------------------------

bool String::equals(const char* text) const {
  text = orEmpty(text);
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (buf_[i] != text[i]) return false;  // also stops at a shorter text's terminator
  }
  return text[len_] == '\0';
}

bool String::equalsIgnoreCase(const String& other) const {
  if (len_ != other.len_) return false;
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (toLower(buf_[i]) != toLower(other.buf_[i])) return false;
  }
  return true;
}

namespace {

int orderByLength(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int String::compare(const char* text) const {
  text = orEmpty(text);
  const int order = collateCompare(buf_, text, false, len_);
  return order != 0 ? order : orderByLength(len_, textLength(text));
}

bool String::startsWith(const String& prefix, bool ignoreCase) const {
  return len_ >= prefix.len_ && collateCompare(buf_, prefix.buf_, ignoreCase, prefix.len_) == 0;
}
