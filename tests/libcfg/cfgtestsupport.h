// Helpers shared by the settings store tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "layer/hostpath.h"
#include "libcfg/ccfgdba.h"
#include "libsys/csysostream.h"
#include "libsys/csysstr.h"

inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.c_str() << '"'; }

inline std::vector<std::string> linesOf(const CCfgDba& store) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < store.lines().count(); ++i) {
    lines.emplace_back(store.lines().at(i).c_str());
  }
  return lines;
}

// Collects everything written to it.
class CaptureStream : public CSysOStream {
 public:
  bool put(char c) override {
    text += c;
    return true;
  }
  std::string text;
};

// A fresh directory per test, removed afterwards; the error and hint streams are caught so
// that the messages of the store can be read. Files are made and read with the standard
// library, so the store is checked against the file system, not against itself.
class CfgFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-cfg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    host_ = pattern;
    errStream.setTarget(&errors);
    hintStream.setTarget(&hints);
  }
  void TearDown() override {
    errStream.setTarget(nullptr);
    hintStream.setTarget(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(host_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(host_, ignored);
  }

  // The Windows path of name inside the scratch directory.
  String win(const std::string& name) const {
    std::string path = windowsPath((host_ / name).string());
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return String(path.c_str());
  }
  std::filesystem::path host(const std::string& name) const { return host_ / name; }

  void makeFile(const std::string& name, const std::string& content) const {
    std::ofstream(host(name), std::ios::binary) << content;
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }

  // Loads the store from a file "store.cfg" of this content. An edited store writes it
  // back when it goes, inside the scratch directory.
  void loadText(CCfgDba& store, const std::string& content) {
    makeFile("store.cfg", content);
    ASSERT_TRUE(store.load(win("store.cfg")));
  }

  CaptureStream errors;
  CaptureStream hints;

 private:
  std::filesystem::path host_;
};
