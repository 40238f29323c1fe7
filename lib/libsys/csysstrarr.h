// The lists of Strings and of key/value pairs.
//
// A list owns its array through one pointer and makes it on first use; a list without an
// array behaves as empty. Copies are deep. Lookups that find nothing answer INONE or
// STR_EMPTY; insert and erase answer false when they cannot do what was asked.
//
// The array template stays out of this header (the lists' operations are compiled in one
// place), so that String and the array header may include each other's headers freely.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

template <class T>
class CSysArray;

class StringArray {
 public:
  // n > 0 makes the array with n empty Strings.
  explicit StringArray(std::uint32_t n = 0);
  StringArray(const StringArray& other);
  // Element-wise copy; assigning a list without array leaves this one without array too.
  StringArray& operator=(const StringArray& other);
  ~StringArray();

  // Makes the array if missing, else destroys all elements; then n empty Strings.
  void reset(std::uint32_t n = 0);
  // Only when the array exists: destroys all elements; n > 0 gives a new empty block with
  // room for n.
  void reserve(std::uint32_t n);
  // Destroys all elements and the array.
  void destroy();

  std::uint32_t count() const;
  bool isValidIndex(std::uint32_t i) const;
  String& at(std::uint32_t i);
  const String& at(std::uint32_t i) const;
  // The last element; STR_EMPTY when there is none.
  const String& last() const;

  String& append(const String& s);
  String& append(const char* text);
  // Inserts a copy of s before i; i = count() appends. False (and nothing changes) for
  // i > count().
  bool insert(std::uint32_t i, const String& s);
  // Erases n elements from i, or all from i to the end when fewer exist. False without
  // array or when i >= count().
  bool erase(std::uint32_t i, std::uint32_t n = 1);
  // Appends empty Strings or erases the surplus at the end.
  void setCount(std::uint32_t n);

  // Index of the first element equal to s; INONE when none.
  std::uint32_t find(const String& s, bool ignoreCase = false) const;
  bool contains(const String& s, bool ignoreCase = false) const;
  // Erases every element exactly equal to s.
  void removeAll(const String& s);

 private:
  CSysArray<String>* dat = nullptr;
};

struct StringPair {
  StringPair() = default;
  StringPair(const String& k, const String& v, std::uint32_t t = 0) : key(k), value(v), tag(t) {}

  String key;
  String value;
  std::uint32_t tag = 0;
};

class StringPairArray {
 public:
  // n > 0 makes the array with room for n and n pairs ("", "", 0).
  explicit StringPairArray(std::uint32_t n = 0);
  StringPairArray(const StringPairArray& other);
  // Element-wise copy; assigning a list without array leaves this one without array too.
  StringPairArray& operator=(const StringPairArray& other);
  ~StringPairArray();

  // Makes the array (with room for n) if missing, else destroys all pairs; then n pairs
  // ("", "", 0).
  void reset(std::uint32_t n = 0);
  // Destroys all pairs; n > 0 gives a new empty array with room for n, also where there
  // was none.
  void reserve(std::uint32_t n);

  std::uint32_t count() const;
  StringPair& at(std::uint32_t i);
  const StringPair& at(std::uint32_t i) const;

  StringPair& append(const String& key, const String& value, std::uint32_t tag = 0);

  // Index of the first pair whose key equals key; INONE when none.
  std::uint32_t findKey(const String& key, bool ignoreCase = false) const;
  // Index of the first pair with this tag whose key equals key; INONE when none.
  std::uint32_t findKeyWithTag(const String& key, std::uint32_t tag, bool ignoreCase = false) const;
  // The value of the pair findKey finds; STR_EMPTY when none.
  const String& valueOf(const String& key, bool ignoreCase = false) const;
  // The value of the pair findKeyWithTag finds; STR_EMPTY when none.
  const String& valueWithTag(const String& key, std::uint32_t tag, bool ignoreCase = false) const;

 private:
  CSysArray<StringPair>* dat = nullptr;
};
