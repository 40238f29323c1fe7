// String: replacing, removing, padding and escaping in place.
#include <cstdint>
#include <cstring>

#include "libsys/csysbreak.h"
#include "libsys/csyschar.h"
#include "libsys/csysstr.h"
#include "libsys/csysstrcache.h"
#include "libsys/csysstrint.h"

using csysstr::inSet;
using csysstr::SourceFile;
using csysstr::SpareRoom;
using csysstr::textLength;

bool String::openGap(std::uint32_t pos, std::uint32_t removed, std::uint32_t count) {
  const std::uint64_t newLength = std::uint64_t{len_} - removed + count;
  if (std::uint64_t{len_} + count >= std::uint64_t{cap_} + removed) {
    if (!resizeBuffer(newLength + SpareRoom)) return false;
  }
  std::memmove(buf_ + pos + count, buf_ + pos + removed, std::size_t{len_} - pos - removed + 1);
  len_ = static_cast<std::uint32_t>(newLength);
  return true;
}

void String::removeRange(std::uint32_t pos, std::uint32_t count) {
  if (count == 0) return;
  std::memmove(buf_ + pos, buf_ + pos + count, std::size_t{len_} - pos - count + 1);
  len_ -= count;
}

void String::replace(const SubString& range, const char* chars, std::uint32_t count) {
  const SubString target(*this, range.position(), range.count());
  const std::uint32_t pos = target.position();
  const std::uint32_t removed = target.count();
  if (chars == nullptr) count = 0;

  // Characters taken from this String itself: those behind the range move with the tail,
  // those before it stay, and those overlapping it are copied aside first.
  enum class Source { Elsewhere, BeforeRange, BehindRange, Copied } source = Source::Elsewhere;
  std::uint32_t offset = 0;
  char* copy = nullptr;
  if (count != 0 && owns(chars)) {
    offset = static_cast<std::uint32_t>(chars - buf_);
    if (offset >= pos + removed) {
      source = Source::BehindRange;
    } else if (offset + count <= pos) {
      source = Source::BeforeRange;
    } else {
      copy = takeStringBuffer(count);
      if (copy == nullptr) return;
      std::memcpy(copy, chars, count);
      chars = copy;
      source = Source::Copied;
    }
  }
  if (openGap(pos, removed, count)) {
    if (source == Source::BehindRange) chars = buf_ + offset + count - removed;
    if (source == Source::BeforeRange) chars = buf_ + offset;
    if (count != 0) std::memmove(buf_ + pos, chars, count);
  }
  if (copy != nullptr) giveBackStringBuffer(copy, count);
}

std::uint32_t String::replaceAll(const String& oldText, const String& newText) {
  if (&oldText == this || &newText == this) {
    const String oldCopy(oldText);
    const String newCopy(newText);
    return replaceAll(oldCopy, newCopy);
  }
  constexpr std::uint32_t MaxReplacements = 1001;
  std::uint32_t made = 0;
  std::uint32_t from = 0;
  std::uint32_t at = 0;
  while (made < MaxReplacements && find(oldText.c_str(), from, &at)) {
    replace(SubString(*this, at, oldText.length()), newText);
    from = at + newText.length();
    ++made;
  }
  return made;
}

void String::replaceChar(char from, char to) {
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (buf_[i] == from) buf_[i] = to;
  }
}

std::uint32_t String::removeChars(const char* set) {
  const std::uint32_t setSize = textLength(set);
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (!inSet(set, setSize, buf_[i])) buf_[kept++] = buf_[i];
  }
  const std::uint32_t removed = len_ - kept;
  truncate(kept);
  return removed;
}

void String::trimLeft(const char* set) {
  const std::uint32_t setSize = textLength(set);
  std::uint32_t run = 0;
  while (run < len_ && inSet(set, setSize, buf_[run])) ++run;
  removeRange(0, run);
}

void String::trimRight(const char* set) {
  const std::uint32_t setSize = textLength(set);
  std::uint32_t n = len_;
  while (n > 0 && inSet(set, setSize, buf_[n - 1])) --n;
  truncate(n);
}

void String::makeUpper() {
  for (std::uint32_t i = 0; i < len_; ++i) buf_[i] = static_cast<char>(toUpper(buf_[i]));
}

namespace {

unsigned char oemUmlaut(unsigned char c) {
  switch (c) {
    case 0xC4:
      return 0x8E;  // A umlaut
    case 0xD6:
      return 0x99;  // O umlaut
    case 0xDC:
      return 0x9A;  // U umlaut
    case 0xDF:
      return 0xE1;  // sharp s
    case 0xE4:
      return 0x84;  // a umlaut
    case 0xF6:
      return 0x94;  // o umlaut
    case 0xFC:
      return 0x81;  // u umlaut
    default:
      return c;
  }
}

}  // namespace

void String::makeOemUmlauts() {
  for (std::uint32_t i = 0; i < len_; ++i) {
    buf_[i] = static_cast<char>(oemUmlaut(static_cast<unsigned char>(buf_[i])));
  }
}

void String::pad(std::uint32_t width, bool atEnd, char fill) {
  if (width == INONE || width <= len_) return;
  const std::uint32_t count = width - len_;
  const std::uint32_t pos = atEnd ? len_ : 0;
  if (openGap(pos, 0, count)) std::memset(buf_ + pos, fill, count);
}

void String::setWidth(std::uint32_t width, bool atEnd, char fill) {
  if (width == INONE || width == len_) return;
  if (width > len_) {
    pad(width, atEnd, fill);
  } else if (atEnd) {
    truncate(width);
  } else {
    removeRange(0, len_ - width);
  }
}

void String::escape(char e, const String& chIn, const String& chOut) {
  if (chIn.len_ != chOut.len_) {
    assertFailed("chIn.length()==chOut.length()", SourceFile, 1485);
    return;
  }
  if (&chIn == this || &chOut == this) {
    const String in(chIn);
    const String out(chOut);
    escape(e, in, out);
    return;
  }
  std::uint32_t added = 0;
  for (std::uint32_t i = 0; i < len_; ++i) {
    if (buf_[i] == e || inSet(chIn.buf_, chIn.len_, buf_[i])) ++added;
  }
  const std::uint32_t oldLength = len_;
  if (added == 0 || !openGap(oldLength, 0, added)) return;
  // From the back, so that every character is read before its place is written.
  std::uint32_t to = len_;
  for (std::uint32_t from = oldLength; from-- > 0;) {
    const char c = buf_[from];
    const void* hit = c == e ? nullptr : std::memchr(chIn.buf_, c, chIn.len_);
    if (c == e) {
      buf_[--to] = e;
      buf_[--to] = e;
    } else if (hit != nullptr) {
      buf_[--to] = chOut.buf_[static_cast<const char*>(hit) - chIn.buf_];
      buf_[--to] = e;
    } else {
      buf_[--to] = c;
    }
  }
}

void String::unescape(char e, const String& chIn, const String& chOut) {
  if (chIn.len_ == 0 || chOut.len_ == 0) return;
  if (chIn.len_ != chOut.len_) {
    assertFailed("chIn.length()==chOut.length()", SourceFile, 1506);
    return;
  }
  std::uint32_t to = 0;
  std::uint32_t from = 0;
  while (from < len_) {
    const char c = buf_[from];
    if (c == e && from + 1 < len_) {
      const char next = buf_[from + 1];
      const void* hit = next == e ? nullptr : std::memchr(chIn.buf_, next, chIn.len_);
      if (next == e || hit != nullptr) {
        buf_[to++] = next == e ? e : chOut.buf_[static_cast<const char*>(hit) - chIn.buf_];
        from += 2;
        continue;
      }
    }
    buf_[to++] = c;
    ++from;
  }
  truncate(to);
}
