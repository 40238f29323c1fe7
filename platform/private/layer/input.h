// User input turned into messages: hit-testing, capture, double clicks, key routing, the
// pointer's hover (WM_MOUSEMOVE to the window under it or to the capture, WM_MOUSELEAVE
// posted to the window it leaves) and the menu bar's hover and keyboard mode.
// Not for lib/ or app/.
#pragma once

#include "layer/displaybackend.h"

// Queues the messages of one piece of input (or acts on a close request or a menu choice).
void deliverInput(const InputEvent& event);
// The window under a screen point as the mouse finds it, with the WM_NCHITTEST answer.
HWND windowFromScreenPoint(POINT point, LRESULT* hit);
// Whether the key is held, as the input seen so far says.
bool keyIsDown(UINT key);
void resetInputState();
