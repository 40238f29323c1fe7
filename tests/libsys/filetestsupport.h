// Helpers shared by the tests of files, directories and dates.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "layer/clock.h"
#include "layer/hostpath.h"
#include "libsys/csysstr.h"
#include "scopedenv.h"
#include "strtestsupport.h"

// A fresh directory for one test, removed with everything in it afterwards. Files are made
// and read back with the standard library, so the code under test is checked against the
// file system, not against itself.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    host_ = pattern;
    win_ = String(windowsPath(host_.string()).c_str());
  }
  void TearDown() override { std::filesystem::remove_all(host_); }

  // The Windows path of name inside the scratch directory ("" for the directory itself).
  String win(const std::string& name = "") const {
    std::string path = win_.c_str();
    if (!name.empty()) path += "/" + name;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return String(path.c_str());
  }
  std::filesystem::path host(const std::string& name = "") const { return host_ / name; }

  void makeFile(const std::string& name, const std::string& content = "") const {
    std::filesystem::create_directories(host(name).parent_path());
    std::ofstream(host(name), std::ios::binary) << content;
  }
  void makeDir(const std::string& name) const { std::filesystem::create_directories(host(name)); }
  std::string readFile(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path host_;
  String win_;
};

// Fixes the platform's time zone (and, when given, its clock) for one scope.
class FixedClock {
 public:
  explicit FixedClock(int minutesWest, std::optional<std::int64_t> millisecondsSince1970 = {}) {
    setTimeZoneOverride(minutesWest);
    setClockOverride(millisecondsSince1970);
  }
  ~FixedClock() {
    setTimeZoneOverride(std::nullopt);
    setClockOverride(std::nullopt);
  }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};
