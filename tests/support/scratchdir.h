// A directory of its own for a test, removed with everything in it afterwards.
#pragma once

#include "layer/hostpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "scopedenv.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The Linux path of the directory or of an entry below it ("a/b").
  std::string host(const std::string& below = "") const {
    return below.empty() ? path_ : path_ + "/" + below;
  }
  // The same in Windows form, as the layer's callers name it.
  std::string windows(const std::string& below = "") const { return windowsPath(host(below)); }

  void write(const std::string& below, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(host(below)).parent_path());
    std::ofstream(host(below), std::ios::binary) << bytes;
  }
  std::string read(const std::string& below) const {
    std::ifstream in(host(below), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// Restores the current directory after a test that changes it.
class CurrentDirGuard {
 public:
  CurrentDirGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentDirGuard() { std::filesystem::current_path(saved_); }
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

 private:
  std::filesystem::path saved_;
};

