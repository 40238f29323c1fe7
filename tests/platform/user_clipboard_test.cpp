/*
 * Tests the layer's clipboard and global memory calls against the window fixture's screen, which
 * records each text transfer a display receives. The fixture's transfer helper runs the usual
 * sequence: allocate a moveable block, lock and fill it, unlock, open, empty, set CF_TEXT data and
 * close. The tests check how text reaches the display, the call order the clipboard requires, and
 * who owns a block after SetClipboardData succeeds or fails. They also check how forcedFailures
 * makes opening, allocation or the display refuse.
 */
#include "window_fixture.h"

#include "win32/clipboard.h"
#include "win32/error.h"
#include "win32/globalmem.h"

#include <algorithm>
#include <cstring>

namespace {

class Clipboard : public WindowTest {
 protected:
  // The clipboard transfer of the framework: a moveable block, unlocked before the
  // clipboard takes it.
  bool transfer(HWND owner, const char* text, SIZE_T size = 30002) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (bytes == nullptr) return false;
    // No NUL is copied. The block's zero fill ends the text when the block is larger, while a
    // block of 3 bytes for "abcdef" holds "abc" and no terminator.
    std::memcpy(bytes, text, std::min<SIZE_T>(size, std::strlen(text)));
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) {
      // The clipboard never took the block, so the caller must free it.
      GlobalFree(block);
      return false;
    }
    EmptyClipboard();
    // Success means the call handed back the same block.
    const bool taken = SetClipboardData(CF_TEXT, block) == block;
    CloseClipboard();
    return taken;
  }
};

TEST_F(Clipboard, TextGoesOutAsItWasSetWithSingleLineFeeds) {
  HWND owner = topLevel();
  const struct {
    const char* text;
    const char* utf8;
  } cases[] = {{"", ""},
               {"25E1AFF-120000000\n", "25E1AFF-120000000\n"},
               {"a\nb\n", "a\nb\n"},
               {"F\xFCgen\n", "F\xC3\xBCgen\n"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(transfer(owner, c.text)) << c.text;
    EXPECT_EQ(screen().clipboardText(), c.text);
    EXPECT_EQ(screen().clipboardUtf8(), c.utf8);
    EXPECT_EQ(screen().clipboardTransfers().back().owner, owner);
  }
  // Every case is one transfer, the empty text included.
  EXPECT_EQ(screen().clipboardTransfers().size(), std::size(cases));
}

TEST_F(Clipboard, ATextWithoutNulEndsAtTheBlock) {
  ASSERT_TRUE(transfer(nullptr, "abcdef", 3));
  EXPECT_EQ(screen().clipboardText(), "abc");
}

TEST_F(Clipboard, OpeningFailsWhileItIsOpenOrWhenForced) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open while the clipboard is open fails, and so does a second close.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  forcedFailures().openClipboard = true;
  // With opening forced to fail, transfer frees its block and no transfer is recorded.
  EXPECT_FALSE(transfer(nullptr, "x\n"));
  EXPECT_TRUE(screen().clipboardTransfers().empty());
}

TEST_F(Clipboard, DataNeedsAnOpenedAndEmptiedClipboard) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  // Data is refused before opening, after opening but before emptying, and for a handle that is no
  // global block.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x7FFFFFF0)), nullptr);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  // The clipboard owns the block now and frees it at the next EmptyClipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  // A size of 0 shows the clipboard freed the block. GlobalFree then fails and returns the handle.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalFree(block), block);
}

// A display that does not take the text is a failure the caller hears of, never a
// success: the block stays the caller's and the display keeps what it had.
TEST_F(Clipboard, ATextTheDisplayRefusesFailsAndStaysTheCallers) {
  ASSERT_TRUE(transfer(nullptr, "vorher\n"));
  forcedFailures().displayClipboard = true;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseClipboard()) << "the refused data is not offered a second time";
  // The refused block is still whole and belongs to the caller: freeing it succeeds and returns
  // nullptr.
  EXPECT_EQ(GlobalSize(block), 8u);
  EXPECT_EQ(GlobalFree(block), nullptr);

  // Emptied without data: the empty clipboard reaches the display when it closes.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  SetLastError(ERROR_SUCCESS);
  // The close fails with ERROR_ACCESS_DENIED. The display keeps the earlier text, and no transfer
  // is added.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(screen().clipboardTransfers().size(), 1u);
  EXPECT_EQ(screen().clipboardText(), "vorher\n");

  forcedFailures().displayClipboard = false;
  EXPECT_TRUE(transfer(nullptr, "danach\n")) << "the refused close left the clipboard closed";
  EXPECT_EQ(screen().clipboardText(), "danach\n");
}

TEST_F(Clipboard, GlobalBlocksAreZeroFilledAndCountTheirLocks) {
  HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 30002);
  ASSERT_NE(moveable, nullptr);
  char* first = static_cast<char*>(GlobalLock(moveable));
  ASSERT_NE(first, nullptr);
  // The first and last of the 30002 bytes are zero.
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[30001], 0);
  // Locking twice returns the same pointer and counts two locks.
  EXPECT_EQ(GlobalLock(moveable), first);
  EXPECT_TRUE(GlobalUnlock(moveable));
  // Unlocking the last lock returns FALSE with ERROR_SUCCESS. A further unlock returns FALSE with
  // ERROR_NOT_LOCKED.
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  // After the block is freed, its handle locks nothing.
  EXPECT_EQ(GlobalLock(moveable), nullptr);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
  // A fixed block's handle is its own address.
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalSize(fixed), 16u);
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  forcedFailures().globalAlloc = true;
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), nullptr);
  // A forced allocation failure sets ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
