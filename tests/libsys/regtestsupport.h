// Helpers for the tests that read the registry: a store of their own, made of regedit export
// files written as regedit writes them.
#pragma once

#include <optional>
#include <string>

#include "../platform/regfixtures.h"
#include "filetestsupport.h"
#include "layer/regstore.h"
#include "scopedenv.h"

// The registry of one test: the user's and the machine's export files live in the scratch
// directory, and nothing of the real registry is seen.
class RegistryTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    makeDir("user");
    makeDir("machine");
    setRegistryStoreDirectories(host("user").c_str(), host("machine").c_str());
  }
  void TearDown() override {
    setRegistryStoreDirectories(nullptr, nullptr);
    ScratchDirTest::TearDown();
  }

  // A REGEDIT4 export: code page 1252 as given, CR LF line ends.
  void writeRegedit4(const std::string& name, const std::string& body) const {
    makeFile("user/" + name, crlf("REGEDIT4\n\n" + body));
  }
  // A version 5 export as regedit writes it: UTF-16LE with byte-order mark (body in UTF-8).
  void writeVersion5(const std::string& name, const std::string& body) const {
    makeFile("machine/" + name,
             "\xFF\xFE" + utf16le(crlf("Windows Registry Editor Version 5.00\n\n" + body)));
  }

 private:
  static std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
};

// A test that runs programs or start-up: besides its own registry, a namespace of named
// objects of its own, so that single-instance guards of other tests and of a running copy
// of the real program are out of its way.
class PrivateRuntimeTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    makeDir("runtime");
    runtime_.emplace("XDG_RUNTIME_DIR", host("runtime").c_str());
  }
  void TearDown() override {
    runtime_.reset();
    RegistryTest::TearDown();
  }

 private:
  std::optional<ScopedEnv> runtime_;
};
