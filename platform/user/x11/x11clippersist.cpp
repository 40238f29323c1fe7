#include "x11clippersist.h"

#include <X11/Xatom.h>

#include "x11clipserver.h"

namespace {

using namespace std::chrono_literals;

// How long a clipboard manager may take to fetch and save the text.
constexpr auto ManagerPatience = 2s;

}  // namespace

bool handToClipboardManager(ClipboardOwner& owner) {
  Display* display = owner.display();
  const Atom manager = owner.atom("CLIPBOARD_MANAGER");
  if (XGetSelectionOwner(display, manager) == None) return false;
  // The targets worth saving, named in the property of the request; the manager converts
  // CLIPBOARD to each of them.
  const Atom property = owner.atom("ZENTIK_CLIPBOARD_SAVE");
  const std::vector<unsigned long> targets = savedTargets(owner.atoms());
  const std::vector<long> items(targets.begin(), targets.end());
  XChangeProperty(display, owner.window(), property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  const std::optional<Time> now = owner.serverTime();
  if (!now) return false;
  owner.forgetNotify();
  XConvertSelection(display, manager, owner.atom("SAVE_TARGETS"), property, owner.window(), *now);
  owner.serveUntil([&] { return owner.notifyFor(manager) != nullptr; },
                   ClipboardOwner::Clock::now() + ManagerPatience);
  const XSelectionEvent* answer = owner.notifyFor(manager);
  return answer != nullptr && answer->property != None;
}

// The background process asks the manager itself, so the program ends as soon as the
// process has the text, whatever the manager does: nothing the program holds (its
// single-instance lock above all) waits on another client. Only when no process can be
// started does the program ask the manager and wait for it.
bool persistClipboard(ClipboardOwner& owner) {
  if (!owner.owns()) return true;
  if (handOverToBackgroundServer(owner)) return true;
  return handToClipboardManager(owner) || !owner.owns();
}
