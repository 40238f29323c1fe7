// Failures a test can force on calls that cannot be made to fail from outside. Not for
// lib/ or app/.
#pragma once

#include <set>
#include <string>

struct ForcedFailures {
  bool openClipboard = false;
  bool displayClipboard = false;  // the display refuses to take the clipboard's text
  bool globalAlloc = false;
  bool globalLock = false;
  std::set<std::string> createWindowClasses;  // CreateWindowExA of these classes fails
  std::set<std::string> missingResources;     // LoadIconA/LoadBitmapA find no such name
};

ForcedFailures& forcedFailures();
