/*
 * Keeps one list of wait sources for the whole process. addWaitSource ignores null and duplicates,
 * so removeWaitSource takes out the single entry.
 */
#include "layer/waitsources.h"

#include <algorithm>

std::vector<WaitSource*>& waitSourceList() {
  static std::vector<WaitSource*> served;
  return served;
}

void addWaitSource(WaitSource* source) {
  if (source != nullptr &&
      std::find(waitSourceList().begin(), waitSourceList().end(), source) == waitSourceList().end()) {
    waitSourceList().push_back(source);
  }
}

void removeWaitSource(WaitSource* source) { std::erase(waitSourceList(), source); }
