// Helpers shared by the sentence and message tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "libsys/csysbreak.h"
#include "libsys/csysostream.h"
#include "libsys/csyssent.h"
#include "libsys/csysstr.h"
#include "libsys/csystranslate.h"
#include "strtestsupport.h"

// Collects everything written to it.
class CaptureStream : public CSysOStream {
 public:
  bool put(char c) override {
    text += c;
    return true;
  }
  std::string text;
};

// Points the three global streams at the given sinks for one test and leaves them without
// target afterwards (so that no test sees another's sink).
class StreamTargets {
 public:
  StreamTargets(CSysOStream* error, CSysOStream* hint, CSysOStream* message) {
    errStream.setTarget(error);
    hintStream.setTarget(hint);
    msgStream.setTarget(message);
  }
  ~StreamTargets() {
    errStream.setTarget(nullptr);
    hintStream.setTarget(nullptr);
    msgStream.setTarget(nullptr);
  }
  StreamTargets(const StreamTargets&) = delete;
  StreamTargets& operator=(const StreamTargets&) = delete;
};

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("zk-msg-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> paramsOf(const CSysSentence& sentence) {
  std::vector<std::string> texts;
  const StringArray& params = sentence.parameters();
  for (std::uint32_t i = 0; i < params.count(); ++i) texts.emplace_back(params.at(i).c_str());
  return texts;
}

inline std::string breakText(const std::function<void()>& op) {
  try {
    op();
  } catch (const EXCEPTION_BREAK& e) {
    return e.message();
  }
  return "no EXCEPTION_BREAK";
}
