// Helpers shared by the String and character tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "libsys/csyschar.h"
#include "libsys/csysmem.h"
#include "libsys/csysstr.h"
#include "win32/crt.h"

// Lets gtest show a String in failure messages.
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.c_str() << '"'; }

// The text of a range, for comparisons in tests.
inline std::string text(const SubString& range) {
  return std::string(range.begin(), range.count());
}

// Chooses the collation locale name for a test and forgets the comparison mode, so that
// the next comparison decides again; restores both afterwards.
class CollationTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CrtSetLocale(CRT_LC_COLLATE, nullptr); }
  void TearDown() override {
    CrtSetLocale(CRT_LC_COLLATE, saved_.c_str());
    forgetCollationModeForTest();
  }
  static void useCollation(const char* name) {
    CrtSetLocale(CRT_LC_COLLATE, name);
    forgetCollationModeForTest();
  }

 private:
  std::string saved_;
};

class GermanCollationTest : public CollationTest {
 protected:
  void SetUp() override {
    CollationTest::SetUp();
    useCollation("German");
  }
};

// While it lives, every raw allocation fails.
class NoMemory {
 public:
  NoMemory() { setAllocHooks(fail, failRealloc, nullptr); }
  ~NoMemory() { setAllocHooks(nullptr, nullptr, nullptr); }
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;

 private:
  static void* fail(std::size_t) { return nullptr; }
  static void* failRealloc(void*, std::size_t) { return nullptr; }
};
