// The accessible tree: what a screen reader learns of the windows, and what it may do with
// them. It is read from the window table each time it is asked (nothing is kept beside the
// windows that could go stale), and exported over AT-SPI by accessibleexport.h. Not for
// lib/ or app/.
//
// One node per shown top-level window, per child window, per menu bar and its items, and
// per status-bar part. Texts are code page 1252, as everywhere inside the layer; the export
// converts them.
#pragma once

#include "layer/displaybackend.h"
#include "win32/usertypes.h"

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a node stands for. A window node is the window itself; a menu bar and its items
// belong to the top-level window that shows the bar; a status part to its status bar.
struct AccessibleId {
  enum class Part { Window, MenuBar, MenuItem, StatusPart };
  HWND window = nullptr;
  Part part = Part::Window;
  int index = -1;  // MenuItem, StatusPart: the item's or part's index

  auto operator<=>(const AccessibleId&) const = default;
};

enum class AccessibleRole {
  Frame,   // a main window
  Dialog,  // a dialog
  Alert,   // a message box
  PushButton,
  Label,  // a static text
  Icon,   // a static showing an icon
  StatusBar,
  StatusPart,  // one part of a status bar (its text)
  MenuBar,
  MenuItem,
  Panel,  // any other child window
};

// States as bits; a node has what it shows (an enabled, shown button: Enabled | Sensitive |
// Focusable | Showing | Visible).
namespace accessiblestate {
constexpr unsigned Enabled = 1u << 0;
constexpr unsigned Sensitive = 1u << 1;
constexpr unsigned Focusable = 1u << 2;
constexpr unsigned Focused = 1u << 3;
constexpr unsigned Default = 1u << 4;  // drawn as the push button Enter chooses
constexpr unsigned Showing = 1u << 5;  // visible with its ancestors
constexpr unsigned Visible = 1u << 6;
constexpr unsigned Active = 1u << 7;  // the active top-level window
constexpr unsigned Modal = 1u << 8;
}  // namespace accessiblestate

struct AccessibleNode {
  AccessibleId id;
  AccessibleRole role = AccessibleRole::Panel;
  std::string name;         // the title or text, without the mnemonic's "&"
  std::string description;  // the tooltip, where there is one
  unsigned states = 0;
  RECT extents{};                    // on the screen
  std::vector<std::string> actions;  // "click" for what a click chooses
  std::vector<AccessibleId> children;
};

// The shown top-level windows, frontmost first.
std::vector<AccessibleId> accessibleTopLevels();
// The node as the windows show it now; empty when it no longer exists.
std::optional<AccessibleNode> describeAccessible(const AccessibleId& id);
// The node's parent; a top-level window has none (the application holds it).
std::optional<AccessibleId> accessibleParent(const AccessibleId& id);

// Does the node's action as the mouse would: a click at the middle of the node, delivered
// by the message loop when it next looks for input (a tool asking for the action is never
// kept waiting for what the click starts, such as a modal box). False, and nothing queued,
// when the node has no such action, is disabled or gone, or something else lies on top at
// that point.
bool doAccessibleAction(const AccessibleId& id, int action);
// Takes the next piece of input that an action queued; false when none is waiting.
bool takeAccessibleInput(InputEvent& event);
// Drops input that actions queued (a fresh window system).
void resetAccessibleInput();

// Every node of the tree, and where the focus is, at one moment.
struct AccessibleSnapshot {
  std::vector<AccessibleId> topLevels;  // as accessibleTopLevels answers
  std::map<AccessibleId, AccessibleNode> nodes;
  std::optional<AccessibleId> focus;  // the node with the keyboard focus
  HWND active = nullptr;              // the active top-level window
};
AccessibleSnapshot snapshotAccessible();

// What changed between two snapshots, in the order a screen reader wants to hear it: nodes
// that went, new nodes (a new top-level window as Created, an alert announced by it), the
// active window, names, states, children, then the focus.
struct AccessibleChange {
  enum class Kind {
    Created,          // a new top-level window
    Destroyed,        // a top-level window went
    ChildrenChanged,  // the node's children differ
    NameChanged,
    DescriptionChanged,
    StatesChanged,  // states: the bits that changed; the node's own states say which way
    BoundsChanged,
    Deactivated,  // a top-level window lost the active state
    Activated,
    FocusChanged,  // the node has the focus now
  };
  Kind kind = Kind::NameChanged;
  AccessibleId id;
  unsigned states = 0;
};
std::vector<AccessibleChange> accessibleChanges(const AccessibleSnapshot& before,
                                                const AccessibleSnapshot& after);
