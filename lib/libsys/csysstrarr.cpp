#include "libsys/csysstrarr.h"

#include <new>

#include "libsys/csysbreak.h"
#include "libsys/csyscont.h"
#include "libsys/csysmem.h"

namespace {

// The array object of a list comes from the base library's allocation routine like its
// block. Null only when it cannot be had while an EXCEPTION_BREAK is on its way.
template <class T, class Arg>
CSysArray<T>* makeArray(int line, const Arg& arg) {
  void* place = sysAlloc(sizeof(CSysArray<T>));
  if (place == nullptr) {
    assertFailed("dat", "lib\\libsys\\csysstr", line);
    return nullptr;
  }
  try {
    return ::new (place) CSysArray<T>(arg);
  } catch (...) {
    sysFree(place);
    throw;
  }
}

template <class T>
CSysArray<T>* newArray(std::uint32_t room, int line) {
  return makeArray<T>(line, room);
}

template <class T>
CSysArray<T>* copyArray(const CSysArray<T>* other, int line) {
  return other != nullptr ? makeArray<T>(line, *other) : nullptr;
}

template <class T>
void deleteArray(CSysArray<T>*& dat) {
  if (dat == nullptr) return;
  dat->~CSysArray<T>();
  sysFree(dat);
  dat = nullptr;
}

// Assignment of one list's array to another's; a source without array leaves none.
template <class T>
void assignArray(CSysArray<T>*& dat, const CSysArray<T>* other, int line) {
  if (dat == other) return;
  if (other == nullptr) {
    deleteArray(dat);
  } else if (dat == nullptr) {
    dat = copyArray(other, line);
  } else {
    *dat = *other;
  }
}

bool sameText(const String& a, const String& b, bool ignoreCase) {
  return ignoreCase ? a.equalsIgnoreCase(b) : a.equals(b);
}

// What an append answers when no array can be made while an EXCEPTION_BREAK is on its
// way: writes to it are harmless and go nowhere.
template <class T>
T& noElement() {
  static T scratch;
  scratch = T();
  return scratch;
}

constexpr int StringArrayMake = 2060;
constexpr int StringPairArrayMake = 2434;

}  // namespace

// ---- StringArray ----

StringArray::StringArray(std::uint32_t n) {
  if (n > 0) reset(n);
}

StringArray::StringArray(const StringArray& other) : dat(copyArray(other.dat, StringArrayMake)) {}

StringArray& StringArray::operator=(const StringArray& other) {
  assignArray(dat, other.dat, StringArrayMake);
  return *this;
}

StringArray::~StringArray() { deleteArray(dat); }

void StringArray::reset(std::uint32_t n) {
  if (dat == nullptr) {
    dat = newArray<String>(0, StringArrayMake);
    if (dat == nullptr) return;
  } else {
    dat->clear();
  }
  for (std::uint32_t i = 0; i < n; ++i) dat->append(STR_EMPTY);
}

void StringArray::reserve(std::uint32_t n) {
  if (dat == nullptr) return;
  dat->clear();
  if (n > 0) dat->create(n);
}

void StringArray::destroy() { deleteArray(dat); }

std::uint32_t StringArray::count() const { return dat != nullptr ? dat->size() : 0; }

bool StringArray::isValidIndex(std::uint32_t i) const { return i < count(); }

String& StringArray::at(std::uint32_t i) {
  if (!(dat != nullptr)) assertFailed("dat!=NULL", "lib\\libsys\\csysstr", 2005);
  return dat->at(i);
}

const String& StringArray::at(std::uint32_t i) const {
  if (!(dat != nullptr)) assertFailed("dat!=NULL", "lib\\libsys\\csysstr", 2009);
  return dat->at(i);
}

const String& StringArray::last() const { return count() > 0 ? dat->last() : STR_EMPTY; }

String& StringArray::append(const String& s) {
  if (dat == nullptr) dat = newArray<String>(0, StringArrayMake);
  return dat != nullptr ? dat->append(s) : noElement<String>();
}

String& StringArray::append(const char* text) { return append(String(text)); }

bool StringArray::insert(std::uint32_t i, const String& s) {
  if (i > count()) return false;
  if (dat == nullptr) dat = newArray<String>(0, StringArrayMake);
  if (dat == nullptr) return false;
  dat->insert(i, s);
  return true;
}

bool StringArray::erase(std::uint32_t i, std::uint32_t n) {
  if (i >= count()) return false;
  dat->erase(i, n);
  return true;
}

void StringArray::setCount(std::uint32_t n) {
  const std::uint32_t have = count();
  if (n < have) {
    dat->erase(n, have - n);
  } else {
    for (std::uint32_t i = have; i < n; ++i) append(STR_EMPTY);
  }
}

std::uint32_t StringArray::find(const String& s, bool ignoreCase) const {
  const std::uint32_t n = count();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (sameText(dat->at(i), s, ignoreCase)) return i;
  }
  return INONE;
}

bool StringArray::contains(const String& s, bool ignoreCase) const {
  return find(s, ignoreCase) != INONE;
}

void StringArray::removeAll(const String& s) {
  // From the end, so the indices still to be visited do not move.
  for (std::uint32_t i = count(); i-- > 0;) {
    if (dat->at(i).equals(s)) dat->erase(i, 1);
  }
}

// ---- StringPairArray ----

StringPairArray::StringPairArray(std::uint32_t n) {
  if (n > 0) reset(n);
}

StringPairArray::StringPairArray(const StringPairArray& other)
    : dat(copyArray(other.dat, StringPairArrayMake)) {}

StringPairArray& StringPairArray::operator=(const StringPairArray& other) {
  assignArray(dat, other.dat, StringPairArrayMake);
  return *this;
}

StringPairArray::~StringPairArray() { deleteArray(dat); }

void StringPairArray::reset(std::uint32_t n) {
  if (dat == nullptr) {
    dat = newArray<StringPair>(n, StringPairArrayMake);
    if (dat == nullptr) return;
  } else {
    dat->clear();
  }
  const StringPair empty;
  for (std::uint32_t i = 0; i < n; ++i) dat->append(empty);
}

void StringPairArray::reserve(std::uint32_t n) {
  if (dat != nullptr) {
    dat->clear();
    if (n > 0) dat->create(n);
  } else if (n > 0) {
    dat = newArray<StringPair>(n, StringPairArrayMake);
  }
}

std::uint32_t StringPairArray::count() const { return dat != nullptr ? dat->size() : 0; }

StringPair& StringPairArray::at(std::uint32_t i) {
  if (!(dat != nullptr)) assertFailed("dat!=NULL", "lib\\libsys\\csysstr", 2380);
  return dat->at(i);
}

const StringPair& StringPairArray::at(std::uint32_t i) const {
  if (!(dat != nullptr)) assertFailed("dat!=NULL", "lib\\libsys\\csysstr", 2384);
  return dat->at(i);
}

StringPair& StringPairArray::append(const String& key, const String& value, std::uint32_t tag) {
  if (dat == nullptr) dat = newArray<StringPair>(0, StringPairArrayMake);
  return dat != nullptr ? dat->append(StringPair(key, value, tag)) : noElement<StringPair>();
}

std::uint32_t StringPairArray::findKey(const String& key, bool ignoreCase) const {
  const std::uint32_t n = count();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (sameText(dat->at(i).key, key, ignoreCase)) return i;
  }
  return INONE;
}

std::uint32_t StringPairArray::findKeyWithTag(const String& key, std::uint32_t tag,
                                              bool ignoreCase) const {
  const std::uint32_t n = count();
  for (std::uint32_t i = 0; i < n; ++i) {
    const StringPair& pair = dat->at(i);
    if (pair.tag == tag && sameText(pair.key, key, ignoreCase)) return i;
  }
  return INONE;
}

const String& StringPairArray::valueOf(const String& key, bool ignoreCase) const {
  const std::uint32_t i = findKey(key, ignoreCase);
  return i != INONE ? dat->at(i).value : STR_EMPTY;
}

const String& StringPairArray::valueWithTag(const String& key, std::uint32_t tag,
                                            bool ignoreCase) const {
  const std::uint32_t i = findKeyWithTag(key, tag, ignoreCase);
  return i != INONE ? dat->at(i).value : STR_EMPTY;
}
