#include "window_fixture.h"

#include "layer/windowtable.h"
#include "win32/error.h"

#include <set>

namespace {

using Lifecycle = WindowTest;

TEST_F(Lifecycle, CreationMessagesReachTheClassProcedureBeforeCreateReturns) {
  HWND seenInCreate = nullptr;
  void* createParam = nullptr;
  react(WM_CREATE, [&](HWND window, WPARAM, LPARAM lParam) -> LRESULT {
    seenInCreate = window;
    createParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    return 0;
  });
  int marker = 0;
  HWND window = CreateWindowExA(0, "zktraced", "Haupt", WS_OVERLAPPED, 10, 20, 300, 200, nullptr,
                                nullptr, nullptr, &marker);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(seenInCreate, window);
  EXPECT_EQ(createParam, &marker);
  EXPECT_EQ(numbersFor(window), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_MOVE, WM_SIZE}));
  const TracedMessage size = messagesFor(window).back();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(size.lParam,
            MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}

TEST_F(Lifecycle, AFailedCreationLeavesNoWindow) {
  react(WM_CREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; });
  EXPECT_EQ(topLevel(), nullptr);
  ASSERT_FALSE(trace_.empty());
  const HWND made = trace_.front().window;
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(numbersFor(made),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));

  react(WM_NCCREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return FALSE; });
  EXPECT_EQ(topLevel(), nullptr);
  EXPECT_TRUE(topLevelWindows().empty());
}

TEST_F(Lifecycle, CreationRefusesWhatCannotExist) {
  HWND parent = topLevel();
  const struct {
    const char* className;
    DWORD style;
    HWND parent;
    DWORD error;
  } cases[] = {
      {"NoSuchClass", WS_OVERLAPPED, nullptr, ERROR_CANNOT_FIND_WND_CLASS},
      {"STATIC", WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
      {"STATIC", WS_CHILD, reinterpret_cast<HWND>(0x7FFFFFF0), ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, c.className, "", c.style, 0, 0, 10, 10, c.parent, nullptr, nullptr,
                              nullptr),
              nullptr)
        << c.className;
    EXPECT_EQ(GetLastError(), c.error) << c.className;
  }
  forcedFailures().createWindowClasses.insert("button");
  EXPECT_EQ(child(parent, "BUTTON", "x", 12, RECT{0, 0, 10, 10}), nullptr);
  EXPECT_NE(child(parent, "static", "x", 10, RECT{0, 0, 10, 10}), nullptr);
}

TEST_F(Lifecycle, HandleValuesAreNeverGivenOutAgain) {
  std::set<HWND> seen;
  for (int i = 0; i < 50; ++i) {
    HWND window = topLevel();
    ASSERT_TRUE(seen.insert(window).second);
    ASSERT_TRUE(DestroyWindow(window));
  }
  const HWND stale = *seen.begin();
  RECT rect{};
  EXPECT_FALSE(IsWindow(stale));
  EXPECT_EQ(SendMessageA(stale, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(GetWindowRect(stale, &rect));
  EXPECT_FALSE(DestroyWindow(stale));
  EXPECT_EQ(GetWindowLongPtrA(stale, GWLP_HINSTANCE), 0);
  // Identifiers of controls and menu items (up to a few hundred) never look like handles.
  EXPECT_GT(reinterpret_cast<ULONG_PTR>(*seen.begin()), 512u);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildrenFirst) {
  HWND parent = topLevel();
  HWND first = child(parent, TracedClass, "a", 10, RECT{0, 0, 50, 20});
  HWND grandchild = child(first, TracedClass, "b", 11, RECT{0, 0, 10, 10});
  bool childAliveInParentDestroy = false;
  react(WM_DESTROY, [&](HWND window, WPARAM, LPARAM) -> LRESULT {
    if (window == parent) childAliveInParentDestroy = IsWindow(first) && IsWindow(grandchild);
    return 0;
  });
  trace_.clear();
  PostMessageA(first, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const TracedMessage& m : trace_) {
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY)
      order.emplace_back(m.window, m.message);
  }
  const std::vector<std::pair<HWND, UINT>> expected{
      {parent, WM_DESTROY},       {first, WM_DESTROY},   {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(childAliveInParentDestroy);
  EXPECT_FALSE(IsWindow(first));
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST_F(Lifecycle, ChildCreationIsReportedToTheParent) {
  HWND parent = topLevel();
  HWND button = child(parent, "BUTTON", "OK", 12, RECT{5, 5, 60, 25});
  const std::vector<TracedMessage> notes = messagesFor(parent);
  auto note = std::find_if(notes.begin(), notes.end(),
                           [](const TracedMessage& m) { return m.message == WM_PARENTNOTIFY; });
  ASSERT_NE(note, notes.end());
  EXPECT_EQ(LOWORD(note->wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(note->wParam), 12);
  EXPECT_EQ(note->lParam, reinterpret_cast<LPARAM>(button));
}

WNDPROC originalProcedure = nullptr;
std::vector<UINT> subclassed;

LRESULT subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  subclassed.push_back(message);
  return CallWindowProcA(originalProcedure, window, message, wParam, lParam);
}

TEST_F(Lifecycle, ASubclassSeesEveryLaterMessageAndCanPassItOn) {
  HWND parent = topLevel();
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
  HWND text = CreateWindowExA(0, "STATIC", "alt", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent,
                              reinterpret_cast<HMENU>(10), instance, nullptr);
  subclassed.clear();
  originalProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProcedure)));
  ASSERT_NE(originalProcedure, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(text, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&subclassProcedure));
  EXPECT_TRUE(SetDlgItemTextA(parent, 10, "neu"));
  EXPECT_EQ(subclassed, std::vector<UINT>{WM_SETTEXT});
  char buffer[16];
  EXPECT_EQ(GetWindowTextA(text, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "neu");
  EXPECT_EQ(GetWindowLongPtrA(text, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(instance));
  EXPECT_EQ(GetWindowLongPtrA(text, GWLP_ID), 10);
  EXPECT_EQ(GetDlgItem(parent, 10), text);
  EXPECT_EQ(GetDlgItem(parent, 11), nullptr);
  EXPECT_EQ(GetDlgCtrlID(text), 10);
  EXPECT_EQ(GetDlgCtrlID(parent), 0);
  EXPECT_EQ(SetWindowLongPtrA(text, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Lifecycle, ClassesAreFoundWhateverTheCaseAndTheControlClassesExistFromTheStart) {
  WNDCLASSA info{};
  for (const char* name : {"STATIC", "button", "msctls_statusbar32", "ZKTRACED"}) {
    EXPECT_TRUE(GetClassInfoA(nullptr, name, &info)) << name;
  }
  EXPECT_FALSE(GetClassInfoA(nullptr, "Unbekannt", &info));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  WNDCLASSA again{};
  again.lpfnWndProc = DefWindowProcA;
  again.lpszClassName = "zktraced";
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace
