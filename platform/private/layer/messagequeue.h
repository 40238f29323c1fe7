// The one message queue of the GUI thread. Not for lib/ or app/.
#pragma once

#include "win32/message.h"

#include <optional>

// Puts a message made from user input behind the other input; character is what a key
// types (code page 1252, 0 for none), for TranslateMessage.
void postInputMessage(const MSG& message, char character);
// Drops every queued message of the window.
void dropMessagesFor(HWND window);

enum class WaitResult { Message, Quit, Exhausted };

// Takes the next message for the filter, waiting for input from the display. When the
// display has no input left, WM_SYSCOMMAND SC_CLOSE is posted to closeTarget (the active
// window when null) once, as if the user had closed it; when nothing comes after that,
// the display is told and the answer is Exhausted. A step budget ends a loop that makes
// no progress the same way.
WaitResult waitForMessage(MSG& message, HWND filter, UINT first, UINT last, HWND closeTarget);
// Takes (or with remove false, looks at) the next message without waiting for the display.
bool peekMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove);

// Empties the queues and the quit state.
void resetMessageQueue();
