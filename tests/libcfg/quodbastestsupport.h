// The fixture of the installation-record tests: a scratch directory, an environment
// without the settings variables, the error stream caught, and a fresh record per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "layer/hostpath.h"
#include "libcfg/cquodbas.h"
#include "libsys/csysostream.h"
#include "libsys/csysstr.h"

namespace quodbastest {

inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.c_str() << '"'; }

class Capture : public CSysOStream {
 public:
  bool put(char c) override {
    text += c;
    return true;
  }
  std::string text;
};

class QuodBasTest : public ::testing::Test {
 protected:
  static constexpr const char* Variables[] = {"ZENTIK", "QUODRAN", "ZENTIKDIR", "Zentik_Pro"};

  void SetUp() override {
    for (const char* name : Variables) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-quod-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    host_ = pattern;
    errStream.setTarget(&errors);
    hintStream.setTarget(&hints);
    CQuodBas::resetInstance();
  }
  void TearDown() override {
    CQuodBas::resetInstance();
    errStream.setTarget(nullptr);
    hintStream.setTarget(nullptr);
    for (const char* name : Variables) {
      const auto saved = saved_.find(name);
      if (saved != saved_.end()) {
        setenv(name, saved->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);
  }

  // The Windows path of name inside the scratch directory ("" for the directory itself).
  String win(const std::string& name = "") const {
    return String(windowsPath(host(name).string()).c_str());
  }
  std::filesystem::path host(const std::string& name = "") const {
    return name.empty() ? host_ : host_ / name;
  }
  void makeDir(const std::string& name) const { std::filesystem::create_directories(host(name)); }
  void makeFile(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(host(name).parent_path());
    std::ofstream(host(name), std::ios::binary) << content;
  }
  // A settings file with these lines in section KUNDE, found through %ZENTIK%.
  void useSettings(const std::string& kundeLines) {
    makeFile("zentik.cfg",
             "# Installation\r\n[KUNDE]\r\n" + kundeLines + "[ANDERES]\r\nRootDir=X\r\n");
    setenv("ZENTIK", host("zentik.cfg").c_str(), 1);
  }

  Capture errors;
  Capture hints;

 private:
  std::filesystem::path host_;
  std::map<std::string, std::string> saved_;
};

// The fixed place of the settings file may exist on a machine that has an installation.
inline bool fixedPlaceExists() {
  return std::filesystem::exists("/ZENTIK") || std::filesystem::exists("/zentik");
}

}  // namespace quodbastest
