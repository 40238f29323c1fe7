// String: the text type of the whole system.
//
// A String owns a NUL-terminated buffer of code page 1252 bytes together with its length
// and the size of the block (capacity). Characters are unsigned bytes; a String never
// holds a 0 byte before its length. Buffers come from, and go back to, the process-wide
// buffer cache (csysstrcache.h), so temporaries rarely reach the heap; every new buffer
// has 16 bytes of spare room so that short appends do not reallocate.
//
// Ordering comparisons, prefix tests and the backward search use the collating comparison
// of csyschar.h (German or plain, decided once per process); equality is exact bytes.
//
// Broken preconditions (index out of range, a range outside its String, unequal escape
// tables) go to assertFailed and end the operation with EXCEPTION_BREAK. While an
// EXCEPTION_BREAK is already on its way the handler returns and the operation goes on in a
// safe way: an out-of-range read gives 0, a bad range becomes the empty range, a failed
// allocation leaves an empty String.
//
// Not thread-safe: Strings and the buffer cache belong to the one GUI thread.
#pragma once

#include <cstdint>
#include <cstring>

#include "libsys/csyschar.h"
#include "libsys/csysstrcache.h"

// The base library's "no index": not found, not set, no width.
constexpr std::uint32_t INONE = 0xFFFFFFFF;

// The decimal separator written and read by every number conversion. Nothing in this
// program changes it.
inline char DecimalPoint = '.';

class String;

// A range of characters inside a String: the String's position and count, nothing owned.
// Valid until the owner changes. Search and token operations answer the empty range at
// position 0 when they find nothing.
class SubString {
 public:
  // The range must lie inside the owner (position + count <= length; the empty range at
  // position == length is allowed). Anything else is reported to assertFailed; should
  // that return, the range becomes the empty range at position 0.
  SubString(const String& owner, std::uint32_t position, std::uint32_t count);

  const String& owner() const { return *owner_; }
  std::uint32_t position() const { return pos_; }
  std::uint32_t count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  // The first character of the range; the characters are not NUL-terminated at count().
  const char* begin() const;
  const char* end() const { return begin() + count_; }

 private:
  void rejectRange();

  const String* owner_;
  std::uint32_t pos_;
  std::uint32_t count_;
};

class String {
 public:
  // --- Construction (every buffer comes from the buffer cache) ------------------------
  // "", capacity 16.
  String();
  // A copy of text (nullptr gives ""), capacity length + 16.
  String(const char* text) {
    const std::uint32_t n = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
    initFrom(text, n, std::uint64_t{n} + SpareRoom, 296);
  }
  // Capacity other.length() + 16, whatever other's capacity.
  String(const String& other);
  // The range's characters, capacity count + 16.
  String(const SubString& range);
  // A copy of text (nullptr gives ""), capacity length + extraRoom + 1.
  String(const char* text, std::uint32_t extraRoom);
  // count copies of ch, capacity count + extraRoom + 1.
  String(char ch, std::uint32_t count, std::uint32_t extraRoom);
  // Takes over other's buffer and capacity; other is left empty and usable.
  String(String&& other) noexcept;
  // Gives the buffer back to the buffer cache.
  virtual ~String() { releaseBuffer(); }

  // Spare room every new buffer gets beyond its text.
  static constexpr std::uint32_t SpareRoom = 16;

  static String fromInt(std::int32_t value);   // decimal, "-" for negatives, "0" for zero
  static String fromHex(std::uint32_t value);  // upper-case hex digits, no prefix, "0" for zero
  // As appendDouble into an empty String; a value > 0 gets a leading "+" when plus is set.
  static String fromDouble(double value, int decimals, bool plus = false);

  // --- Access ------------------------------------------------------------------------
  std::uint32_t length() const { return len_; }
  std::uint32_t capacity() const { return cap_; }
  bool isEmpty() const { return len_ == 0; }
  // The characters as a zero-terminated text; valid until this String changes.
  const char* c_str() const { return buf_; }
  // i must be < length(); see the class comment for what happens otherwise.
  char operator[](std::uint32_t i) const { return i < len_ ? buf_[i] : readOutOfRange(); }
  char& operator[](std::uint32_t i) { return i < len_ ? buf_[i] : writeOutOfRange(); }
  char firstChar() const { return buf_[0]; }  // 0 for ""

  // --- Assignment and appending --------------------------------------------------------
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text);        // nullptr gives ""
  String& operator=(const SubString& range);  // a range of this String itself is allowed
  void clear() {
    len_ = 0;
    buf_[0] = '\0';
  }

  String& operator+=(const String& other) { return append(other.buf_, other.len_); }
  String& operator+=(const char* text) {  // nullptr appends nothing
    return text != nullptr ? append(text, static_cast<std::uint32_t>(std::strlen(text))) : *this;
  }
  String& operator+=(const SubString& range) { return append(range.begin(), range.count()); }
  String& operator+=(char ch) {
    if (cap_ <= len_ + 1 && !growBy(16)) return *this;
    buf_[len_++] = ch;
    buf_[len_] = '\0';
    return *this;
  }
  // Appends count characters; they may lie inside this String's own buffer.
  String& append(const char* chars, std::uint32_t count);
  // Appends value with the given number of decimals (< 0 means 6), rounded half up;
  // "1#UNDEF" for an infinite value.
  String& appendDouble(double value, int decimals);

  // --- Comparison ----------------------------------------------------------------------
  bool equals(const String& other) const {
    return len_ == other.len_ && std::memcmp(buf_, other.buf_, len_) == 0;
  }
  bool equals(const char* text) const;  // nullptr equals ""
  bool equalsIgnoreCase(const String& other) const;
  // Collating order: -1, 0 or 1. Equal collation over this String's length puts the
  // shorter String first.
  int compare(const String& other, bool ignoreCase = false) const {
    return collateCompareLengths(buf_, len_, other.buf_, other.len_, ignoreCase);
  }
  int compare(const char* text) const;  // case-sensitive; nullptr is ""
  bool startsWith(const String& prefix, bool ignoreCase = false) const;

  // --- Search and extraction -------------------------------------------------------------
  // Exact search for needle at or after start; false when start >= length() or not found.
  bool find(const char* needle, std::uint32_t start = 0, std::uint32_t* position = nullptr) const;
  // The n-th (0-based) occurrence of needle, occurrences taken left to right without overlap.
  SubString findNth(const char* needle, std::uint32_t n) const;
  // The last occurrence of needle under the collating comparison (case-sensitive).
  SubString findLast(const char* needle) const;
  std::uint32_t countChar(char ch) const;

  String left(std::uint32_t n) const;   // the first min(n, length()) characters
  String right(std::uint32_t n) const;  // the last min(n, length()) characters

  // Token n: fields between separators, adjacent separators delimit empty tokens. With a
  // one-character separator set that character separates; otherwise every character of
  // the set does. nullptr is the empty set.
  SubString token(const char* separators, std::int32_t n) const;
  // Word n: runs of separators count as one, leading separators are skipped; n < 0 gives
  // the empty range. An empty separator set makes the whole text word 0.
  SubString word(const char* separators, std::int32_t n) const;

  // Removes and returns the first min(n, length()) characters.
  String cutHead(std::uint32_t n);
  // Removes and returns token 0 (tokenMode) or word 0, with the separator(s) behind it:
  // in token mode exactly one more character, in word mode the run of separators.
  String cutFirstToken(const String& separators, bool tokenMode);

  // --- Modification in place ---------------------------------------------------------------
  // Replaces the characters at range (position and count within this String) by count
  // chars, which may lie inside this String's own buffer.
  void replace(const SubString& range, const char* chars, std::uint32_t count);
  void replace(const SubString& range, const String& text) { replace(range, text.buf_, text.len_); }
  // Replaces each occurrence of oldText, scanning on behind each inserted text, at most
  // 1001 times (an empty oldText thus inserts newText 1001 times). Answers the number made.
  std::uint32_t replaceAll(const String& oldText, const String& newText);
  void replaceChar(char from, char to);
  // Removes every character that is in set; answers how many were removed.
  std::uint32_t removeChars(const char* set);
  void trimLeft(const char* set);   // removes the leading run of characters in set
  void trimRight(const char* set);  // removes the trailing run of characters in set
  void makeUpper();
  // Converts the German letters of code page 1252 to code page 850 in place.
  void makeOemUmlauts();
  // Fills up to width characters with fill, at the end or in front. INONE or a width not
  // above length() changes nothing.
  void pad(std::uint32_t width, bool atEnd, char fill = ' ');
  // Makes exactly width characters: pads as above, or keeps the first (atEnd) or last
  // width characters. INONE changes nothing.
  void setWidth(std::uint32_t width, bool atEnd, char fill = ' ');
  // escape: e becomes e e, and a character chIn[j] becomes e chOut[j].
  // unescape: the reverse pairs become single characters again (e e -> e, e chIn[j] ->
  // chOut[j]); pass the tables swapped. Both tables must have one length.
  void escape(char e, const String& chIn, const String& chOut);
  void unescape(char e, const String& chIn, const String& chOut);

  // --- Numbers from text -------------------------------------------------------------------
  double toDouble() const;
  // Token (tokenMode) or word n as a double; an empty field gives 0.0.
  double doubleOf(const char* separators, std::int32_t n, bool tokenMode) const;
  double doubleOfFirstWord() const;  // word 0 separated by " "; empty gives 0.0
  // Word n as a decimal integer (white space, optional sign, digits); no digit gives 0,
  // values beyond 32 bits give INT32_MAX or INT32_MIN.
  std::int32_t intOfWord(const char* separators, std::int32_t n) const;
  // Not empty, only digits and "+,-.", and at most one ".".
  bool isNumber() const;

 private:
  friend class SubString;

  // The state of a String that owns no block: an empty text in shared storage with
  // capacity 0. Moved-from Strings and Strings whose buffer could not be had are in it;
  // any growth then takes a fresh block.
  void becomeEmptyUnowned();
  // Takes a block of size bytes from the cache; when none can be had (only possible while
  // break-pending is set) reports "p!=NULL" with line, becomes empty and unowned and
  // answers false. Inline, as are the two below, because every temporary goes through them.
  bool takeBuffer(std::uint64_t size, int line) {
    char* p = size <= UINT32_MAX ? takeStringBuffer(static_cast<std::uint32_t>(size)) : nullptr;
    if (p == nullptr) [[unlikely]] return noBufferTaken(size, line);
    buf_ = p;
    cap_ = static_cast<std::uint32_t>(size);
    return true;
  }
  // What takeBuffer does when it gets no block.
  bool noBufferTaken(std::uint64_t size, int line);
  void releaseBuffer() {
    if (cap_ != 0) giveBackStringBuffer(buf_, cap_);
  }
  void initFrom(const char* chars, std::uint32_t count, std::uint64_t capacity, int line) {
    if (!takeBuffer(capacity, line)) return;  // then empty and unowned
    if (count != 0) std::memcpy(buf_, chars, count);
    buf_[count] = '\0';
    len_ = count;
  }
  // Grows the block in place; false (String unchanged) when there is no memory.
  bool growBy(std::uint32_t extra);
  bool resizeBuffer(std::uint64_t newCapacity);
  // True when p points into this String's text or at its terminator.
  bool owns(const char* p) const;
  // Makes room for count characters in place of the removed characters at [pos, pos +
  // removed): grows, moves the tail and sets the length. False (String unchanged) when
  // there is no memory.
  bool openGap(std::uint32_t pos, std::uint32_t removed, std::uint32_t count);
  void removeRange(std::uint32_t pos, std::uint32_t count);
  void truncate(std::uint32_t n) {
    len_ = n;
    buf_[n] = '\0';
  }
  char readOutOfRange() const;
  char& writeOutOfRange() const;

  char* buf_;
  std::uint32_t len_;
  std::uint32_t cap_;
};

inline SubString::SubString(const String& owner, std::uint32_t position, std::uint32_t count)
    : owner_(&owner), pos_(position), count_(count) {
  if (position > owner.len_ || count > owner.len_ - position) rejectRange();
}

inline const char* SubString::begin() const { return owner_->buf_ + pos_; }

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

inline bool operator==(const String& a, const String& b) { return a.equals(b); }
inline bool operator==(const String& a, const char* b) { return a.equals(b); }
inline bool operator==(const char* a, const String& b) { return b.equals(a); }
inline bool operator!=(const String& a, const String& b) { return !a.equals(b); }
inline bool operator!=(const String& a, const char* b) { return !a.equals(b); }
inline bool operator!=(const char* a, const String& b) { return !b.equals(a); }

// Reads a number from text: white space, optional sign, digits, optional DecimalPoint and
// fraction digits, optional exponent ("e" or "E", sign, digits). Text without digits gives
// 0.0; nullptr gives positive infinity.
double textToDouble(const char* text);

// The global constant Strings. They are constructed before any ordinary static
// initialiser of the program runs (initialisation priority), so other globals may use
// them in their own initialisers and destructors.
extern const String STR_EMPTY;
extern const String STR_BLANK;
extern const String STR_TAB;
extern const String STR_POINT;
extern const String STR_COMMA;
extern const String STR_SEMICOLON;
extern const String STR_UNDERSCORE;
extern const String STR_TILDE;
extern const String STR_SLASH;
extern const String STR_BACKSLASH;
extern const String STR_MINUS;
extern const String STR_NEWLINE;
extern const String STR_HASH;
extern const String STR_AT;
extern const String STR_QUOTE;
extern const String STR_APOSTROPHE;
extern const String STR_DOLLAR;
extern const String STR_EQUAL;
extern const String STR_THORN;
extern const String STR_BAR;
extern const String STR_STAR;
extern const String STR_PERCENT;
extern const String STR_LESS;
extern const String STR_GREATER;
extern const String STR_STX;
extern const String STR_ETX;

#include "libsys/csysstrarr.h"
