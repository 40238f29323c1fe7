// CWinClipBoard: an output device whose lines go to the clipboard as plain text.
//
//   CWinClipBoard board;
//   if (board.open(window)) {   // reports a missing block itself
//     board.write(id);          // "id" and a line feed
//     board.commit();           // false when the clipboard cannot be opened
//   }
//
// The lines are collected in a block of global memory of 30002 bytes: at most 30000
// characters, a line feed and the terminating NUL. Every line ends with a single line
// feed, without carriage return; the first layout value is the indentation, in blanks,
// put before each line. A device destroyed while it still holds its block hands the text
// over to the clipboard; when even that fails the block is freed.
#pragma once

#include <cstdint>

#include "libsys/csysoutdev.h"
#include "win32/usertypes.h"

class CWinClipBoard : public CSysoutDevice {
 public:
  static constexpr std::uint32_t MaxText = 30000;
  static constexpr std::uint32_t BlockSize = MaxText + 2;

  // Layout values 0, 0, 0, 0: no indentation. No block until open.
  CWinClipBoard();
  ~CWinClipBoard() override;

  // Takes window as the clipboard's owner for the transfer and starts an empty text in a
  // new block (a device that holds a block already starts its text again in it). When the
  // block cannot be had the user is told that memory is short (an error box) and the answer
  // is false.
  bool open(HWND owner);

  // Appends the indentation, the text and a line feed. False, and nothing is appended,
  // when there is no block or the indentation and the text would bring the collected
  // text to 30000 characters.
  bool outputLine(const String& text, const CSysColor& color) override;
  // Hands the collected text to the clipboard; the device then holds no block. True when
  // there is nothing to hand over. False when the clipboard cannot be opened or does not
  // take the text: the device keeps its block and its text, so writing and handing over
  // can go on later.
  bool commit() override;
  void setLayout(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override;
  bool usesTabStops(const String& text, const CSysColor& color) override;

  // Gives the block back without handing it to the clipboard: for a caller that has told
  // the user that the transfer failed, so that no later hand-over contradicts the message.
  void discard();

  bool holdsBlock() const { return memory != nullptr; }
  // The characters collected so far.
  std::uint32_t textLength() const { return used; }
  // The block, for a caller that has to follow its fate; null when none is held.
  HGLOBAL block() const { return memory; }

 private:
  void forgetBlock();

  HWND window = nullptr;
  HGLOBAL memory = nullptr;
  char* text = nullptr;
  std::uint32_t used = 0;
};
