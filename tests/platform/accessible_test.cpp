// The accessible tree on the headless display: what a screen reader is told of a dialog and
// of a message box, what its actions do, and which changes it hears of.
#include "layer/accessible.h"
#include "dialog_fixture.h"
#include "layer/windowmsgbox.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/menu.h"
#include "win32/msgbox.h"

#include <gmock/gmock.h>

namespace {

namespace st = accessiblestate;
using Part = AccessibleId::Part;
using testing::ElementsAre;

constexpr int CopyId = 10;
constexpr int MenuOkId = 1;
constexpr unsigned Shown = st::Enabled | st::Sensitive | st::Showing | st::Visible;

AccessibleId windowId(HWND window) { return {window, Part::Window, -1}; }

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// A rectangle of the window's client area on the screen.
RECT onScreen(HWND window, RECT rect) {
  POINT corners[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  for (POINT& corner : corners) ClientToScreen(window, &corner);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

std::string text(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

AccessibleNode node(const AccessibleId& id) {
  std::optional<AccessibleNode> found = describeAccessible(id);
  EXPECT_TRUE(found.has_value());
  return found.value_or(AccessibleNode{});
}

// A dialog as the machine-ID program shows it: two texts, the copy button, a menu bar with
// "OK" and a status bar with two parts.
class AccessibleTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog_ =
        topLevel("Maschinenkennung auslesen", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, MenuOkId, "&OK");
    SetMenu(dialog_, bar);
    label_ = child(dialog_, "STATIC", "&Kennung des Ger\xE4ts:", 11, {10, 10, 200, 26});
    literal_ =
        child(dialog_, "STATIC", "A&B", 12, {10, 30, 200, 46}, WS_CHILD | WS_VISIBLE | SS_NOPREFIX);
    button_ = child(dialog_, "BUTTON", "&Kopieren", CopyId, {10, 60, 110, 84},
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    status_ = child(dialog_, STATUSCLASSNAMEA, "", 13, {0, 0, 0, 0});
    const int edges[] = {120, -1};
    SendMessageA(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Bereit"));
    SendMessageA(status_, SB_SETTIPTEXTA, 1, reinterpret_cast<LPARAM>("Rechte"));
    ShowWindow(dialog_, SW_SHOW);
    SetFocus(button_);
  }

  RECT partOnScreen(int part) {
    RECT rect{};
    SendMessageA(status_, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&rect));
    return onScreen(status_, rect);
  }

  std::vector<WPARAM> commands() const {
    std::vector<WPARAM> found;
    for (const TracedMessage& traced : messagesFor(dialog_)) {
      if (traced.message == WM_COMMAND) found.push_back(traced.wParam);
    }
    return found;
  }

  HWND dialog_ = nullptr;
  HWND label_ = nullptr;
  HWND literal_ = nullptr;
  HWND button_ = nullptr;
  HWND status_ = nullptr;
};

TEST_F(AccessibleTest, DialogTreeFollowsTheWindows) {
  const AccessibleId bar{dialog_, Part::MenuBar, -1};
  const AccessibleId ok{dialog_, Part::MenuItem, 0};
  const struct {
    AccessibleId id;
    AccessibleRole role;
    std::string name;
    std::string description;
    unsigned states;
    RECT extents;
  } cases[] = {
      {windowId(dialog_), AccessibleRole::Dialog, "Maschinenkennung auslesen", "",
       Shown | st::Active | st::Modal, windowRect(dialog_)},
      {bar, AccessibleRole::MenuBar, "", "", Shown, RECT{}},
      {ok, AccessibleRole::MenuItem, "OK", "", Shown | st::Focusable, RECT{}},
      {windowId(label_), AccessibleRole::Label, "Kennung des Ger\xE4ts:", "", Shown,
       windowRect(label_)},
      {windowId(literal_), AccessibleRole::Label, "A&B", "", Shown, windowRect(literal_)},
      {windowId(button_), AccessibleRole::PushButton, "Kopieren", "",
       Shown | st::Focusable | st::Focused | st::Default, windowRect(button_)},
      {windowId(status_), AccessibleRole::StatusBar, "", "", Shown, windowRect(status_)},
      {{status_, Part::StatusPart, 0},
       AccessibleRole::StatusPart,
       "Bereit",
       "",
       Shown,
       partOnScreen(0)},
      {{status_, Part::StatusPart, 1},
       AccessibleRole::StatusPart,
       "",
       "Rechte",
       Shown,
       partOnScreen(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.description);
    const AccessibleNode found = node(c.id);
    EXPECT_EQ(found.role, c.role);
    EXPECT_EQ(found.name, c.name);
    EXPECT_EQ(found.description, c.description);
    EXPECT_EQ(found.states, c.states);
    if (c.extents.right > c.extents.left) {
      EXPECT_EQ(text(found.extents), text(c.extents));
    }
  }
  EXPECT_THAT(accessibleTopLevels(), ElementsAre(windowId(dialog_)));
  EXPECT_THAT(
      node(windowId(dialog_)).children,
      ElementsAre(bar, windowId(label_), windowId(literal_), windowId(button_), windowId(status_)));
  EXPECT_THAT(node(bar).children, ElementsAre(ok));
  EXPECT_EQ(accessibleParent(ok), bar);
  EXPECT_EQ(accessibleParent({status_, Part::StatusPart, 1}), windowId(status_));
  EXPECT_EQ(accessibleParent(windowId(dialog_)), std::nullopt);
  // The menu item lies in the bar, the bar between the caption and the client area.
  const RECT client = [this] {
    RECT rect{};
    GetClientRect(dialog_, &rect);
    return onScreen(dialog_, rect);
  }();
  EXPECT_EQ(node(bar).extents.bottom, client.top);
  EXPECT_GE(node(ok).extents.left, node(bar).extents.left);
  EXPECT_LE(node(ok).extents.bottom, node(bar).extents.bottom);
}

TEST_F(AccessibleTest, ClickActionGoesWhereAMouseClickGoes) {
  const AccessibleId ok{dialog_, Part::MenuItem, 0};
  EXPECT_THAT(node(windowId(button_)).actions, ElementsAre("click"));
  EXPECT_THAT(node(ok).actions, ElementsAre("click"));
  EXPECT_TRUE(node(windowId(label_)).actions.empty());

  const struct {
    const char* name;
    AccessibleId id;
    int action;
    bool taken;
  } cases[] = {
      {"the button", windowId(button_), 0, true},
      {"the menu item", ok, 0, true},
      {"a label has no action", windowId(label_), 0, false},
      {"no second action", windowId(button_), 1, false},
      {"a status part has no action", {status_, Part::StatusPart, 0}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doAccessibleAction(c.id, c.action), c.taken);
  }
  EXPECT_TRUE(commands().empty()) << "nothing happens before the loop takes the input";
  runMessageLoop();
  EXPECT_THAT(commands(), ElementsAre(MAKEWPARAM(CopyId, BN_CLICKED), MAKEWPARAM(MenuOkId, 0)));
}

TEST_F(AccessibleTest, NoActionOnWhatTheMouseCannotReach) {
  EnableWindow(button_, FALSE);
  EXPECT_FALSE(doAccessibleAction(windowId(button_), 0)) << "disabled";
  EnableWindow(button_, TRUE);
  // A window over the button's middle takes the click, so the action is refused.
  const RECT button = windowRect(button_);
  HWND cover = CreateWindowExA(0, TracedClass, "Davor", WS_POPUP | WS_VISIBLE, button.left,
                               button.top, 200, 200, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(doAccessibleAction(windowId(button_), 0)) << "covered";
  DestroyWindow(cover);
  EnableWindow(dialog_, FALSE);
  EXPECT_FALSE(doAccessibleAction(windowId(button_), 0)) << "its window is disabled";
  EXPECT_FALSE(doAccessibleAction({dialog_, Part::MenuItem, 0}, 0));
  InputEvent none;
  EXPECT_FALSE(takeAccessibleInput(none));
}

TEST_F(AccessibleTest, ChangesAreReportedOnce) {
  using Kind = AccessibleChange::Kind;
  const AccessibleSnapshot before = snapshotAccessible();
  EXPECT_EQ(before.focus, windowId(button_));
  SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Kopiert"));
  SetWindowTextA(label_, "Neu");
  EnableWindow(button_, FALSE);  // the focus leaves it
  SetFocus(dialog_);
  const AccessibleSnapshot after = snapshotAccessible();
  const std::vector<AccessibleChange> changes = accessibleChanges(before, after);
  auto has = [&changes](Kind kind, const AccessibleId& id, unsigned states = 0) {
    return std::any_of(changes.begin(), changes.end(), [&](const AccessibleChange& change) {
      return change.kind == kind && change.id == id && change.states == states;
    });
  };
  EXPECT_TRUE(has(Kind::NameChanged, {status_, Part::StatusPart, 0}));
  EXPECT_TRUE(has(Kind::NameChanged, windowId(label_)));
  EXPECT_TRUE(has(Kind::StatesChanged, windowId(button_),
                  st::Enabled | st::Sensitive | st::Focusable | st::Focused));
  EXPECT_TRUE(has(Kind::StatesChanged, windowId(dialog_), st::Focused));
  EXPECT_TRUE(has(Kind::FocusChanged, windowId(dialog_)));
  EXPECT_EQ(changes.size(), 5u);
  EXPECT_TRUE(accessibleChanges(after, snapshotAccessible()).empty());
}

class AccessibleBoxTest : public AccessibleTest {
 protected:
  WindowMessageBoxes boxes_;
};

// While the hint is up: an alert in front of the dialog, created and activated, with its
// text and its default OK button; pressing OK answers the box as a click would.
TEST_F(AccessibleBoxTest, MessageBoxIsAnAlertWhoseButtonsPress) {
  using Kind = AccessibleChange::Kind;
  const AccessibleSnapshot before = snapshotAccessible();
  const std::string hint =
      "Hinweis: Die Maschinenkennung 25E1AFF-120000000 wurde erfolgreich in die Zwischenablage "
      "kopiert.";
  bool seen = false;
  screen().whenIdle([&] {
    const std::vector<AccessibleId> windows = accessibleTopLevels();
    ASSERT_EQ(windows.size(), 2u);
    const AccessibleNode box = node(windows.front());
    EXPECT_EQ(box.role, AccessibleRole::Alert);
    EXPECT_EQ(box.name, "Zentik");
    EXPECT_EQ(box.states, Shown | st::Active | st::Modal);
    EXPECT_EQ(text(box.extents), text(windowRect(windows.front().window)));
    std::vector<AccessibleNode> children;
    for (const AccessibleId& id : box.children) children.push_back(node(id));
    ASSERT_EQ(children.size(), 4u);  // icon, text, OK, Abbrechen
    EXPECT_EQ(children[0].role, AccessibleRole::Icon);
    EXPECT_EQ(children[1].role, AccessibleRole::Label);
    EXPECT_EQ(children[1].name, hint);
    EXPECT_EQ(children[2].role, AccessibleRole::PushButton);
    EXPECT_EQ(children[2].name, "OK");
    EXPECT_EQ(children[2].states, Shown | st::Focusable | st::Focused | st::Default);
    EXPECT_EQ(children[3].name, "Abbrechen");
    EXPECT_EQ(node(windowId(dialog_)).states & st::Enabled, 0u) << "the dialog waits";

    const std::vector<AccessibleChange> changes = accessibleChanges(before, snapshotAccessible());
    auto at = [&changes](Kind kind, const AccessibleId& id) {
      return std::find_if(changes.begin(), changes.end(),
                          [&](const AccessibleChange& change) {
                            return change.kind == kind && change.id == id;
                          }) -
             changes.begin();
    };
    const auto count = static_cast<long>(changes.size());
    EXPECT_LT(at(Kind::Created, windows.front()), at(Kind::Activated, windows.front()));
    EXPECT_LT(at(Kind::Deactivated, windowId(dialog_)), count);
    // A window's going to the back or coming to the front comes before its states: a screen
    // reader told of the Active state first takes the window in silence.
    EXPECT_LT(at(Kind::Deactivated, windowId(dialog_)), at(Kind::StatesChanged, windowId(dialog_)));
    EXPECT_LT(at(Kind::Activated, windows.front()), at(Kind::FocusChanged, box.children[2]));
    EXPECT_LT(at(Kind::FocusChanged, box.children[2]), count);

    EXPECT_FALSE(doAccessibleAction(windowId(button_), 0)) << "the box holds the dialog";
    EXPECT_TRUE(doAccessibleAction(box.children[2], 0));
    seen = true;
  });
  EXPECT_EQ(MessageBoxA(dialog_, hint.c_str(), "Zentik", MB_OKCANCEL | MB_ICONINFORMATION), IDOK);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(exhaustions_.empty()) << "the action, not the end of input, closed the box";
  EXPECT_THAT(accessibleTopLevels(), ElementsAre(windowId(dialog_)));
}

}  // namespace
