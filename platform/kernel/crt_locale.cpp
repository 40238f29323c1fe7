#include "win32/crt.h"

#include <string>

namespace {

std::string& collateName() {
  static std::string name = "C";  // the run-time library's start-up locale
  return name;
}

}  // namespace

const char* CrtSetLocale(int category, const char* locale) {
  if (category != CRT_LC_COLLATE) return nullptr;
  if (locale != nullptr) collateName() = locale;
  return collateName().c_str();
}
