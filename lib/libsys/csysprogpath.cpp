#include "libsys/csysprogpath.h"

namespace {

// Built on first use, so that it may be read from any static initialiser.
String& programPath() {
  static String path;
  return path;
}

}  // namespace

void setProgramPath(const String& path) { programPath() = path; }

const String& getProgramPath() { return programPath(); }
