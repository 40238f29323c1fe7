// The base library's growable array. Every sequence of objects in the system lives in one:
// the lists of Strings and key/value pairs, the message texts, the window framework's child
// lists (arrays of pointers).
//
// Elements are stored contiguously by value in a block taken through sysAlloc. The first
// block holds as many elements as fit into 4096 bytes; every later growth doubles the
// element count. Indices are unsigned 32-bit; INONE is never a valid index.
//
// Broken preconditions (an index out of range, the last element of an empty array, a block
// that cannot be had) go to assertFailed, which ends the operation with EXCEPTION_BREAK.
// Only while break-pending is set does an access go on with the reference it computed, so
// callers keep their indices in range.
//
// If copying an element throws, the array is left as it was before the operation (append,
// insert, growth, copy) or holds only fully constructed elements (assign).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "libsys/csysbreak.h"
#include "libsys/csysmem.h"
#include "libsys/csysstr.h"

template <class T>
class CSysArray {
  static_assert(alignof(T) <= alignof(std::max_align_t), "blocks come from sysAlloc");

 public:
  // Number of elements in the first block.
  static constexpr std::uint32_t FirstBlock =
      sizeof(T) < 4096 ? static_cast<std::uint32_t>(4096 / sizeof(T)) : 1;

  CSysArray() = default;
  // An empty array with a block for room elements.
  explicit CSysArray(std::uint32_t room) { create(room); }
  // A block of exactly other's size, filled with copies of its elements.
  CSysArray(const CSysArray& other);
  // Element-wise assignment; assigning an array to itself keeps its elements.
  CSysArray& operator=(const CSysArray& other);
  ~CSysArray() { destroy(); }

  std::uint32_t size() const { return static_cast<std::uint32_t>(finish - start); }
  std::uint32_t capacity() const { return static_cast<std::uint32_t>(endOfStorage - start); }
  bool empty() const { return start == finish; }

  T& at(std::uint32_t n) { return *elementAt(n); }
  const T& at(std::uint32_t n) const { return *elementAt(n); }
  T& last() { return *lastElement(); }
  const T& last() const { return *lastElement(); }

  T* begin() { return start; }
  T* end() { return finish; }
  const T* begin() const { return start; }
  const T* end() const { return finish; }

  // Appends a copy of value (which may be one of the array's own elements) and returns the
  // new last element.
  T& append(const T& value);
  // Inserts a copy of value before position pos; pos = size() appends. A position past the
  // end appends as well. Value may be one of the array's own elements: the copy holds its
  // value from before the insertion.
  void insert(std::uint32_t pos, const T& value);
  // Erases count elements from pos; a count reaching past the end (INONE included) erases to
  // the end, and a pos at or past the end erases nothing.
  void erase(std::uint32_t pos, std::uint32_t count);
  // Destroys all elements, from the last, and keeps the block.
  void clear();
  // Destroys all elements and replaces the block by an empty one with room for that many
  // elements (no block for 0).
  void create(std::uint32_t room);
  // Destroys all elements and frees the block.
  void destroy();

 private:
  T* elementAt(std::uint32_t n) const;
  T* lastElement() const;
  std::uint32_t grownCapacity() const;
  // A raw block for room elements, or null (after the assertion) when none can be had.
  static T* allocate(std::uint32_t room);
  // Copy-constructs [first, last) at dest; if a copy throws, destroys what it built.
  static T* copyRange(const T* first, const T* last, T* dest);
  static void destroyRange(T* first, T* last);
  // Moves to a new block of newCapacity that holds the current elements with a copy of
  // value inserted before pos. False (array unchanged) when no block can be had.
  bool regrow(std::uint32_t newCapacity, std::uint32_t pos, const T& value);
  void adopt(T* block, T* blockFinish, std::uint32_t blockCapacity);

  T* start = nullptr;
  T* finish = nullptr;
  T* endOfStorage = nullptr;
};

template <class T>
CSysArray<T>::CSysArray(const CSysArray& other) {
  const std::uint32_t n = other.size();
  if (n == 0) return;
  T* block = allocate(n);
  if (block == nullptr) return;
  T* blockFinish;
  try {
    blockFinish = copyRange(other.start, other.finish, block);
  } catch (...) {
    sysFree(block);
    throw;
  }
  adopt(block, blockFinish, n);
}

template <class T>
CSysArray<T>& CSysArray<T>::operator=(const CSysArray& other) {
  if (this == &other) return *this;
  const std::uint32_t n = other.size();
  if (n > capacity()) {
    CSysArray copy(other);
    if (copy.size() != n) return *this;  // no block to be had while break-pending
    destroy();
    adopt(copy.start, copy.finish, n);
    copy.start = copy.finish = copy.endOfStorage = nullptr;
    return *this;
  }
  const std::uint32_t own = size();
  const std::uint32_t common = own < n ? own : n;
  for (std::uint32_t i = 0; i < common; ++i) start[i] = other.start[i];
  if (n > own) {
    finish = copyRange(other.start + own, other.finish, finish);
  } else {
    T* newFinish = start + n;
    destroyRange(newFinish, finish);
    finish = newFinish;
  }
  return *this;
}

template <class T>
T* CSysArray<T>::elementAt(std::uint32_t n) const {
  if (!(n != INONE && n < size())) {
    assertFailed("n!=INONE && tmp < finish", "lib\\libsys\\csyscont", 157);
  }
  return start + n;
}

template <class T>
T* CSysArray<T>::lastElement() const {
  if (!(start != finish)) assertFailed("start!=finish", "lib\\libsys\\csyscont", 145);
  return finish - 1;
}

template <class T>
T& CSysArray<T>::append(const T& value) {
  if (finish != endOfStorage) {
    ::new (static_cast<void*>(finish)) T(value);
    ++finish;
  } else {
    regrow(grownCapacity(), size(), value);
  }
  return last();
}

template <class T>
void CSysArray<T>::insert(std::uint32_t pos, const T& value) {
  const std::uint32_t n = size();
  if (pos >= n) {
    append(value);
    return;
  }
  if (finish == endOfStorage) {
    regrow(grownCapacity(), pos, value);
    return;
  }
  // The value is taken before anything moves: it may be one of the elements about to shift.
  const T copy(value);
  ::new (static_cast<void*>(finish)) T(finish[-1]);
  ++finish;
  for (T* p = finish - 2; p != start + pos; --p) *p = p[-1];
  start[pos] = copy;
}

template <class T>
void CSysArray<T>::erase(std::uint32_t pos, std::uint32_t count) {
  const std::uint32_t n = size();
  if (pos >= n || count == 0) return;
  if (count > n - pos) count = n - pos;
  for (T* p = start + pos; p + count != finish; ++p) *p = p[count];
  T* newFinish = finish - count;
  destroyRange(newFinish, finish);
  finish = newFinish;
}

template <class T>
void CSysArray<T>::clear() {
  destroyRange(start, finish);
  finish = start;
}

template <class T>
void CSysArray<T>::create(std::uint32_t room) {
  destroy();
  if (room == 0) return;
  T* block = allocate(room);
  if (block != nullptr) adopt(block, block, room);
}

template <class T>
void CSysArray<T>::destroy() {
  destroyRange(start, finish);
  if (start != nullptr) sysFree(start);
  start = finish = endOfStorage = nullptr;
}

template <class T>
std::uint32_t CSysArray<T>::grownCapacity() const {
  const std::uint32_t current = capacity();
  if (current == 0) return FirstBlock;
  // Doubling stops at the largest count an unsigned 32-bit size can express.
  return current <= 0x7FFFFFFFu ? current * 2 : 0xFFFFFFFFu;
}

template <class T>
T* CSysArray<T>::allocate(std::uint32_t room) {
  void* block = sysAlloc(static_cast<std::size_t>(room) * sizeof(T));
  if (block == nullptr) assertFailed("no more memory for arrays", "lib\\libsys\\csyscont", 42);
  return static_cast<T*>(block);
}

template <class T>
T* CSysArray<T>::copyRange(const T* first, const T* last, T* dest) {
  T* out = dest;
  try {
    for (; first != last; ++first, ++out) ::new (static_cast<void*>(out)) T(*first);
  } catch (...) {
    destroyRange(dest, out);
    throw;
  }
  return out;
}

template <class T>
void CSysArray<T>::destroyRange(T* first, T* last) {
  while (last != first) (--last)->~T();
}

template <class T>
bool CSysArray<T>::regrow(std::uint32_t newCapacity, std::uint32_t pos, const T& value) {
  if (newCapacity <= size()) {
    assertFailed("no more memory for arrays", "lib\\libsys\\csyscont", 42);
    return false;
  }
  T* block = allocate(newCapacity);
  if (block == nullptr) return false;
  T* out = block;
  try {
    out = copyRange(start, start + pos, out);
    try {
      ::new (static_cast<void*>(out)) T(value);
      ++out;
      out = copyRange(start + pos, finish, out);
    } catch (...) {
      destroyRange(block, out);
      throw;
    }
  } catch (...) {
    sysFree(block);
    throw;
  }
  destroy();
  adopt(block, out, newCapacity);
  return true;
}

template <class T>
void CSysArray<T>::adopt(T* block, T* blockFinish, std::uint32_t blockCapacity) {
  start = block;
  finish = blockFinish;
  endOfStorage = block + blockCapacity;
}
