#include <memory>
#include <vector>

#include "libsys/csysbreak.h"
#include "libwin/cwinproc.h"
#include "windowtestsupport.h"

namespace {

// Handle values for the manager alone; no window system call ever sees them.
HWND fakeHandle(UINT_PTR value) { return reinterpret_cast<HWND>(value); }

class PlainObject : public CWindowBase {};

using WindowMngTest = WindowTest;

TEST_F(WindowMngTest, CacheAnswersOnlyWhileItsEntryStillHasTheHandle) {
  PlainObject closed;
  PlainObject reopened;
  manager.enter(&closed);
  manager.enter(&reopened);
  const HWND window = fakeHandle(0x1234);

  closed.setHwnd(window);
  EXPECT_EQ(manager.lookup(window), &closed);
  closed.setHwnd(nullptr);
  reopened.setHwnd(window);
  EXPECT_EQ(manager.lookup(window), &reopened);
  reopened.setHwnd(nullptr);
  EXPECT_EQ(manager.lookup(window), nullptr);
}

TEST_F(WindowMngTest, RemovedObjectIsNoLongerFoundThroughTheCache) {
  auto object = std::make_unique<PlainObject>();
  manager.enter(object.get());
  object->setHwnd(fakeHandle(0x42));
  ASSERT_EQ(manager.lookup(fakeHandle(0x42)), object.get());

  manager.remove(object.get());
  EXPECT_EQ(manager.lookup(fakeHandle(0x42)), nullptr);
  EXPECT_FALSE(manager.contains(object.get()));

  // An object that goes leaves the manager by itself.
  manager.enter(object.get());
  object.reset();
  EXPECT_EQ(manager.lookup(fakeHandle(0x42)), nullptr);
}

TEST_F(WindowMngTest, ObjectBeingCreatedReceivesMessagesOfAWindowNoEntryOwns) {
  PlainObject owner;
  PlainObject beingCreated;
  manager.enter(&owner);
  manager.enter(&beingCreated);
  owner.setHwnd(fakeHandle(0x10));
  beingCreated.setCreating(true);

  EXPECT_EQ(manager.lookup(fakeHandle(0x10)), &owner);
  EXPECT_EQ(manager.lookup(fakeHandle(0x20)), &beingCreated);
  beingCreated.setHwnd(fakeHandle(0x20));
  beingCreated.setCreating(false);
  EXPECT_EQ(manager.lookup(fakeHandle(0x30)), nullptr);
  EXPECT_EQ(manager.lookup(nullptr), nullptr);
}

TEST_F(WindowMngTest, HundredFirstObjectIsNotEnteredAndItsWindowCannotBeCreated) {
  std::vector<std::unique_ptr<PlainObject>> taken;
  for (std::uint32_t i = 0; i < CWindowMng::MaxWindows - 1; ++i) {
    taken.push_back(std::make_unique<PlainObject>());
    ASSERT_TRUE(manager.enter(taken.back().get()));
  }
  RecordingFather hundredth;  // enters itself in the last free entry
  EXPECT_TRUE(manager.contains(&hundredth));
  EXPECT_TRUE(manager.enter(&hundredth)) << "entering twice keeps the entry";

  RecordingFather late;
  EXPECT_FALSE(manager.contains(&late));
  EXPECT_FALSE(manager.enter(&late));
  // Its WM_NCCREATE is answered 0 by the window procedure, which fails the creation.
  EXPECT_EQ(late.open(), nullptr);
  EXPECT_TRUE(late.seen.empty());
}

TEST_F(WindowMngTest, MessageForWindowWithoutObjectIsAnswered0WithoutDefaultProcessing) {
  const HWND plain = CreateWindowExA(0, "STATIC", "Hallo", WS_OVERLAPPED, 0, 0, 50, 20, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(DefWindowProcA(plain, WM_GETTEXTLENGTH, 0, 0), 5);

  EXPECT_EQ(winWindowProc(plain, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(winWindowProc(plain, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(plain)) << "default processing would have destroyed it";

  // A window of a framework class that no object is creating cannot be made either.
  RecordingFather father;
  ASSERT_TRUE(father.registerClass(nullptr, nullptr));
  EXPECT_EQ(CreateWindowExA(0, "CWinWindow", "", WS_OVERLAPPED, 0, 0, 50, 20, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(father.seen.empty());
}

TEST_F(WindowMngTest, ExceptionInAHandlerIsAnswered0AndLeavesOneLineOnStandardError) {
  RecordingFather father;
  const HWND window = father.open();
  ASSERT_NE(window, nullptr);
  father.throwOn = WM_USER + 1;

  testing::internal::CaptureStderr();
  const LRESULT result = SendMessageA(window, WM_USER + 1, 0, 0);
  const std::string trace = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, 0);
  EXPECT_FALSE(breakPending());
  EXPECT_EQ(trace, "Fehler bei Nachricht 0x401: kaputt  file lib\\libwin\\test, line7\n");
  // The window goes on working.
  father.throwOn = 0;
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, 2, 0), 0);
  EXPECT_EQ(father.commands, std::vector<std::uint32_t>{2});
}

}  // namespace
