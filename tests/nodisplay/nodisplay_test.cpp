// A program that has installed no display, as a shipped program that has not connected one
// (or found none): it has no screen. This test program links no headless display; the one
// test that installs it comes last, for a run of the whole program in one process.
#include "layer/displaybackend.h"
#include "layer/headless.h"
#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/window.h"
#include "win32/zentik.h"

#include <gtest/gtest.h>

namespace {

HWND topLevelWindow() {
  return CreateWindowExA(0, "STATIC", "Probe", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                         nullptr, nullptr, nullptr);
}

TEST(NoDisplay, RefusesWindowsButStillMeasures) {
  ASSERT_EQ(headlessDisplay(), nullptr);
  EXPECT_FALSE(display().canShowWindows());
  EXPECT_EQ(DisplayWasMissing(), FALSE);
  SetLastError(0);
  EXPECT_EQ(topLevelWindow(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(DisplayWasMissing(), TRUE);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);  // layouts can still be computed
}

// The stand-in is not installed: a display installed afterwards is the one that runs.
TEST(NoDisplay, ADisplayCanStillBeInstalled) {
  HeadlessDisplay* screen = installHeadlessDisplay();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(&display(), screen);
  const HWND window = topLevelWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(DestroyWindow(window));
}

}  // namespace
