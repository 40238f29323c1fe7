/*
 * Builds the accessibility tree from the window table, where each node is named by a window
 * handle, a part (the window, its menu bar, a menu-bar item or a status-bar part) and an index.
 * describeAccessible rebuilds a node from the window's record on every call, so nothing here can
 * go stale. snapshotAccessible walks the visible top-level windows down through their children
 * into one map, and accessibleChanges compares two snapshots to produce events. An action does not
 * call a window procedure: doAccessibleAction queues a press and a release at the node's middle,
 * and the display picks them up through takeAccessibleInput as if the mouse had clicked.
 */
#include "layer/accessible.h"

#include "layer/controlclasses.h"
#include "layer/dialogmanager.h"
#include "layer/gdiobjects.h"
#include "layer/input.h"
#include "layer/menubar.h"
#include "layer/menumode.h"
#include "layer/menutable.h"
#include "layer/windowgeometry.h"
#include "layer/windowmsgbox.h"
#include "layer/windowtable.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/message.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace {

using Part = AccessibleId::Part;
namespace st = accessiblestate;

// The low five bits of a STATIC's style give its type, and value 3 means an icon. The low four
// bits of a BUTTON's style give its type, which is compared with BS_DEFPUSHBUTTON.
constexpr DWORD StaticTypeMask = 0x1F;
constexpr DWORD StaticIcon = 0x3;
constexpr DWORD ButtonTypeMask = 0xF;
// Index 0 is the only action any node offers, and doAccessibleAction checks the caller's action
// index against this list.
const std::vector<std::string> ClickAction{"click"};

// Clicks queued by doAccessibleAction, oldest first, until the display takes them.
std::deque<InputEvent>& pendingInput() {
  static std::deque<InputEvent> input;
  return input;
}

// Class names match regardless of ASCII case, as findClass looks them up. The lengths are compared
// first, so "BUTTONX" never matches "BUTTON".
bool sameName(const std::string& a, const char* b) {
  const std::string_view other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Any class not named here, including every class a program registers, becomes a Panel. A STATIC
// with type 3 is an Icon and one with type 0 is a Label.
AccessibleRole childRole(const WindowRecord& record) {
  const std::string& name = record.windowClass->name;
  if (sameName(name, "BUTTON")) return AccessibleRole::PushButton;
  if (sameName(name, "STATIC")) {
    return (record.style & StaticTypeMask) == StaticIcon ? AccessibleRole::Icon
                                                         : AccessibleRole::Label;
  }
  if (sameName(name, STATUSCLASSNAMEA)) return AccessibleRole::StatusBar;
  return AccessibleRole::Panel;
}

// Message boxes are tested before the dialog check, since a box is itself a dialog and would
// otherwise be reported as a plain Dialog.
AccessibleRole windowRole(const WindowRecord& record) {
  if (record.isChild()) return childRole(record);
  if (isMessageBoxWindow(record.handle)) return AccessibleRole::Alert;
  if ((record.style & WS_POPUP) != 0 || isDialogWindow(record.handle)) {
    return AccessibleRole::Dialog;
  }
  return AccessibleRole::Frame;
}

// Button captions always go through withoutPrefix, while labels do so only when SS_NOPREFIX does
// not ask for the text as written.
std::string windowName(const WindowRecord& record, AccessibleRole role) {
  switch (role) {
    case AccessibleRole::PushButton:
      return withoutPrefix(record.text);
    case AccessibleRole::Label:
      return (record.style & SS_NOPREFIX) != 0 ? record.text : withoutPrefix(record.text);
    case AccessibleRole::Icon:
    case AccessibleRole::StatusBar:
      return {};  // an icon's text is its resource name; a bar speaks through its parts
    default:
      return record.text;
  }
}

// What every node of a window shares: shown, enabled.
unsigned shownStates(const WindowRecord& record, bool enabled) {
  // The enabled flag comes from the caller, so a grayed menu item inside an enabled window can be
  // marked disabled. Showing also requires every ancestor to be visible (isShown).
  unsigned states = 0;
  if (enabled) states |= st::Enabled | st::Sensitive;
  if (record.visible) states |= st::Visible;
  if (isShown(record)) states |= st::Showing;
  return states;
}

unsigned windowStates(const WindowRecord& record, AccessibleRole role) {
  unsigned states = shownStates(record, record.enabled);
  if (role == AccessibleRole::PushButton) {
    if (record.enabled) states |= st::Focusable;
    // As the button draws itself: the focused push button is the one Enter chooses.
    if ((record.style & ButtonTypeMask) == BS_DEFPUSHBUTTON || GetFocus() == record.handle) {
      states |= st::Default;
    }
  }
  // While menu mode is on, no window is Focused, because the highlighted menu item holds the focus
  // instead (see menuItemNode).
  if (GetFocus() == record.handle && menuModeWindow() == nullptr) states |= st::Focused;
  if (!record.isChild()) {
    if (GetActiveWindow() == record.handle) states |= st::Active;
    // A top-level window is Modal only when it is a popup with DS_MODALFRAME.
    if ((record.style & WS_POPUP) != 0 && (record.style & DS_MODALFRAME) != 0) {
      states |= st::Modal;
    }
  }
  return states;
}

// A bar exists only on a top-level window whose frame keeps room for one and whose menu has at
// least one item. An empty menu yields no node.
const MenuRecord* barOf(const WindowRecord& record) {
  if (record.isChild() || !record.menuSpace) return nullptr;
  const MenuRecord* menu = findMenu(record.menu);
  return menu != nullptr && !menu->items.empty() ? menu : nullptr;
}

// The order is fixed: the menu bar first, then the child windows topmost first, then the status
// parts. The isChild test keeps a top-level window of the status class from listing parts.
std::vector<AccessibleId> windowChildren(const WindowRecord& record) {
  std::vector<AccessibleId> children;
  if (barOf(record) != nullptr) children.push_back({record.handle, Part::MenuBar, -1});
  for (HWND child : record.children) children.push_back({child, Part::Window, -1});
  if (childRole(record) == AccessibleRole::StatusBar && record.isChild()) {
    const std::size_t parts = statusBarParts(record.handle).size();
    for (std::size_t i = 0; i < parts; ++i) {
      children.push_back({record.handle, Part::StatusPart, static_cast<int>(i)});
    }
  }
  return children;
}

AccessibleNode windowNode(const WindowRecord& record) {
  AccessibleNode node;
  node.id = {record.handle, Part::Window, -1};
  node.role = windowRole(record);
  node.name = windowName(record, node.role);
  node.states = windowStates(record, node.role);
  node.extents = windowRectOnScreen(record);
  if (node.role == AccessibleRole::PushButton) node.actions = ClickAction;
  node.children = windowChildren(record);
  return node;
}

std::optional<AccessibleNode> menuBarNode(const WindowRecord& record) {
  const MenuRecord* menu = barOf(record);
  if (menu == nullptr) return std::nullopt;
  AccessibleNode node;
  node.id = {record.handle, Part::MenuBar, -1};
  node.role = AccessibleRole::MenuBar;
  node.states = shownStates(record, record.enabled);
  node.extents = menuBarRect(record);
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    node.children.push_back({record.handle, Part::MenuItem, static_cast<int>(i)});
  }
  return node;
}

// The index must fit both the menu's items and the rectangles laid out for the bar; if either
// falls short, there is no node. An item counts as enabled only when its window is enabled and the
// item is neither MF_GRAYED nor MF_DISABLED.
std::optional<AccessibleNode> menuItemNode(const WindowRecord& record, int index) {
  const MenuRecord* menu = barOf(record);
  const std::vector<RECT> rects = menuBarItemRects(record.handle);
  if (menu == nullptr || index < 0 || static_cast<std::size_t>(index) >= menu->items.size() ||
      static_cast<std::size_t>(index) >= rects.size()) {
    return std::nullopt;
  }
  const MenuItem& item = menu->items[static_cast<std::size_t>(index)];
  const bool enabled = record.enabled && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0;
  AccessibleNode node;
  node.id = {record.handle, Part::MenuItem, index};
  node.role = AccessibleRole::MenuItem;
  node.name = withoutPrefix(item.caption);
  node.states = shownStates(record, enabled) | (enabled ? st::Focusable : 0);
  if (menuModeWindow() == record.handle && menuModeItem() == index) node.states |= st::Focused;
  node.extents = rects[static_cast<std::size_t>(index)];
  if (enabled) node.actions = ClickAction;
  return node;
}

std::optional<AccessibleNode> statusPartNode(const WindowRecord& record, int index) {
  if (childRole(record) != AccessibleRole::StatusBar) return std::nullopt;
  const std::vector<StatusPartView> parts = statusBarParts(record.handle);
  if (index < 0 || static_cast<std::size_t>(index) >= parts.size()) return std::nullopt;
  const StatusPartView& part = parts[static_cast<std::size_t>(index)];
  const RECT client = clientRectOnScreen(record);
  AccessibleNode node;
  node.id = {record.handle, Part::StatusPart, index};
  node.role = AccessibleRole::StatusPart;
  node.name = part.text;
  node.description = part.tip;
  node.states = shownStates(record, record.enabled);
  // Part rectangles are in the bar's client coordinates. For example, a client area at 100,500
  // with a part at 0,2,80,20 gives 100,502,180,520 on the screen.
  node.extents = RECT{client.left + part.rect.left, client.top + part.rect.top,
                      client.left + part.rect.right, client.top + part.rect.bottom};
  return node;
}

POINT middleOf(const RECT& rect) {
  // The halves round down, so a rectangle from 10 to 21 has its middle at 15.
  return POINT{rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

// Whether a click at the point reaches the node, as the mouse would find it.
bool clickReaches(const AccessibleId& id, POINT point) {
  // The window under the point must be the node's own window, and its top-level window must be
  // enabled. A node covered by another window, or one whose top level is disabled by a modal box,
  // therefore gets no click. For a menu item, the hit must also be the menu area at that same
  // item.
  LRESULT hit = HTNOWHERE;
  const HWND under = windowFromScreenPoint(point, &hit);
  if (under == nullptr || !IsWindowEnabled(topLevelOf(under))) return false;
  if (id.part == Part::MenuItem) {
    return under == id.window && hit == HTMENU && menuBarItemAt(id.window, point) == id.index;
  }
  return under == id.window && hit == HTCLIENT;
}

// Children are visited before the node is moved into the map, because the loop reads the node's
// own child list. Since the parent's focus test runs after its children, a focused parent
// overrides a focused descendant.
void collect(const AccessibleId& id, AccessibleSnapshot& snapshot) {
  std::optional<AccessibleNode> node = describeAccessible(id);
  if (!node) return;
  for (const AccessibleId& child : node->children) collect(child, snapshot);
  if ((node->states & st::Focused) != 0) snapshot.focus = id;
  snapshot.nodes.emplace(id, std::move(*node));
}

bool differ(const RECT& a, const RECT& b) {
  return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

void nodeChanges(const AccessibleNode& was, const AccessibleNode& is,
                 std::vector<AccessibleChange>& changes) {
  using Kind = AccessibleChange::Kind;
  if (was.children != is.children) changes.push_back({Kind::ChildrenChanged, is.id});
  if (was.name != is.name) changes.push_back({Kind::NameChanged, is.id});
  if (was.description != is.description) changes.push_back({Kind::DescriptionChanged, is.id});
  if (was.states != is.states)
    changes.push_back({Kind::StatesChanged, is.id, was.states ^ is.states});
  if (differ(was.extents, is.extents)) changes.push_back({Kind::BoundsChanged, is.id});
}

}  // namespace

std::vector<AccessibleId> accessibleTopLevels() {
  std::vector<AccessibleId> windows;
  for (HWND window : topLevelWindows()) {
    std::shared_ptr<WindowRecord> record = findWindow(window);
    // Hidden windows and windows being destroyed are left out here, matching what
    // describeAccessible refuses to describe.
    if (record != nullptr && record->visible && !record->destroying) {
      windows.push_back({window, Part::Window, -1});
    }
  }
  return windows;
}

std::optional<AccessibleNode> describeAccessible(const AccessibleId& id) {
  std::shared_ptr<WindowRecord> record = findWindow(id.window);
  if (record == nullptr || record->destroying) return std::nullopt;
  switch (id.part) {
    case Part::Window:
      // A hidden top-level window has no node, while a hidden child still has one, with Visible
      // cleared.
      if (!record->isChild() && !record->visible) return std::nullopt;
      return windowNode(*record);
    case Part::MenuBar:
      return menuBarNode(*record);
    case Part::MenuItem:
      return menuItemNode(*record, id.index);
    case Part::StatusPart:
      return statusPartNode(*record, id.index);
  }
  return std::nullopt;
}

std::optional<AccessibleId> accessibleParent(const AccessibleId& id) {
  std::shared_ptr<WindowRecord> record = findWindow(id.window);
  if (record == nullptr) return std::nullopt;
  // Unlike describeAccessible, this does not check destroying, so a window being destroyed still
  // reports its parent.
  switch (id.part) {
    case Part::Window:
      if (!record->isChild()) return std::nullopt;
      return AccessibleId{record->parent, Part::Window, -1};
    case Part::MenuBar:
    case Part::StatusPart:
      return AccessibleId{id.window, Part::Window, -1};
    case Part::MenuItem:
      return AccessibleId{id.window, Part::MenuBar, -1};
  }
  return std::nullopt;
}

bool doAccessibleAction(const AccessibleId& id, int action) {
  std::optional<AccessibleNode> node = describeAccessible(id);
  // The request is refused when the action index is out of range or the node is disabled or not
  // showing, so nothing is queued in those cases.
  if (!node || action < 0 || static_cast<std::size_t>(action) >= node->actions.size() ||
      (node->states & st::Enabled) == 0 || (node->states & st::Showing) == 0) {
    return false;
  }
  const POINT point = middleOf(node->extents);
  if (!clickReaches(id, point)) return false;
  InputEvent press;
  press.kind = InputEvent::Kind::ButtonDown;
  press.point = point;
  // The release is copied from the press, so both events land on the same point.
  InputEvent release = press;
  release.kind = InputEvent::Kind::ButtonUp;
  pendingInput().push_back(press);
  pendingInput().push_back(release);
  return true;
}

// Hands out one queued event per call, oldest first, and answers false when the queue is empty.
bool takeAccessibleInput(InputEvent& event) {
  if (pendingInput().empty()) return false;
  event = pendingInput().front();
  pendingInput().pop_front();
  return true;
}

void resetAccessibleInput() { pendingInput().clear(); }

AccessibleSnapshot snapshotAccessible() {
  AccessibleSnapshot snapshot;
  snapshot.topLevels = accessibleTopLevels();
  for (const AccessibleId& window : snapshot.topLevels) collect(window, snapshot);
  // The active window is recorded so that accessibleChanges can report activation separately from
  // the Active state.
  snapshot.active = GetActiveWindow();
  return snapshot;
}

std::vector<AccessibleChange> accessibleChanges(const AccessibleSnapshot& before,
                                                const AccessibleSnapshot& after) {
  using Kind = AccessibleChange::Kind;
  std::vector<AccessibleChange> changes;
  auto among = [](const std::vector<AccessibleId>& windows, const AccessibleId& id) {
    return std::find(windows.begin(), windows.end(), id) != windows.end();
  };
  // Created and Destroyed are reported only for top-level windows. Changes among children appear
  // as ChildrenChanged on their parent.
  for (const AccessibleId& window : before.topLevels) {
    if (!among(after.topLevels, window)) changes.push_back({Kind::Destroyed, window});
  }
  for (const AccessibleId& window : after.topLevels) {
    if (!among(before.topLevels, window)) changes.push_back({Kind::Created, window});
  }
  // The window's activation before its Active state: a screen reader reads a window that
  // comes to the front, while the state alone makes it take the window as the active one
  // without a word (and then hears only the focused control).
  if (before.active != after.active) {
    const AccessibleId left{before.active, Part::Window, -1};
    const AccessibleId came{after.active, Part::Window, -1};
    // Each id is checked against the new snapshot, so a window that has vanished (already reported
    // as Destroyed) or a null active window produces no event.
    if (after.nodes.contains(left)) changes.push_back({Kind::Deactivated, left});
    if (after.nodes.contains(came)) changes.push_back({Kind::Activated, came});
  }
  // Only nodes present in both snapshots are compared; a node that is new produces no change
  // events of its own.
  for (const auto& [id, node] : after.nodes) {
    auto was = before.nodes.find(id);
    if (was != before.nodes.end()) nodeChanges(was->second, node, changes);
  }
  // An event is raised only when something holds the focus now; losing the focus altogether
  // produces none.
  if (after.focus && after.focus != before.focus) {
    changes.push_back({Kind::FocusChanged, *after.focus});
  }
  return changes;
}
