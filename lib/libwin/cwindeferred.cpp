#include "libwin/cwindeferred.h"

#include "libwin/cwinwindow.h"

namespace {

// Never destroyed, so windows that are static objects themselves can leave the lists
// whenever they are destroyed.
WindowList& openList() {
  static WindowList* list = new WindowList;
  return *list;
}

WindowList& waitingList() {
  static WindowList* list = new WindowList;
  return *list;
}

std::uint32_t indexOf(const WindowList& list, const CWinWindow* window) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list.at(i) == window) return i;
  }
  return INONE;
}

void removeFrom(WindowList& list, const CWinWindow* window) {
  for (std::uint32_t i = indexOf(list, window); i != INONE; i = indexOf(list, window)) {
    list.erase(i, 1);
  }
}

}  // namespace

const WindowList& openWindows() { return openList(); }
const WindowList& waitingWindows() { return waitingList(); }

void addOpenWindow(CWinWindow* window) {
  if (indexOf(openList(), window) == INONE) openList().append(window);
}

void windowDestroyed(CWinWindow* window) {
  if (indexOf(openList(), window) == INONE) return;
  removeFrom(openList(), window);
  if (indexOf(waitingList(), window) == INONE) waitingList().append(window);
}

// Each window leaves the list in its destructor (forgetWindow), so the list is worked off
// from its end until it is empty, whatever a destructor adds or removes.
void deleteWaitingWindows() {
  WindowList& list = waitingList();
  while (!list.empty()) {
    CWinWindow* window = list.last();
    list.erase(list.size() - 1, 1);
    delete window;
  }
}

void forgetWindow(const CWinWindow* window) {
  removeFrom(openList(), window);
  removeFrom(waitingList(), window);
}
