// The window procedures of the layer's control classes. Not for lib/ or app/.
#pragma once

#include "win32/gdi.h"
#include "win32/usertypes.h"

#include <string>
#include <vector>

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT statusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The status bar's height with its font.
int statusBarHeight(HFONT font);
// A status bar's parts as the user sees them (the one part of simple mode): the rectangle
// in the bar's client area, the text (empty when owner-drawn) and the tooltip. Only for a
// window of the status-bar class.
struct StatusPartView {
  RECT rect{};
  std::string text;
  std::string tip;
};
std::vector<StatusPartView> statusBarParts(HWND window);

// The font a control draws with: the one it was given, else the GUI font.
HFONT controlFont(HWND window);
// WM_SETFONT (stores the font; redraws when lParam asks) and WM_GETFONT for a control;
// false for any other message.
bool handleFontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The brush a control's parent answers to its WM_CTLCOLOR* message (the default one when
// the parent answers no brush), with the context's colours set.
HBRUSH parentColorBrush(HWND window, UINT message, HDC dc);
// Begins painting a control: the part to paint is filled with the brush its parent
// answers to ctlColorMessage. Null, and nothing begun, for a window that is gone.
HDC beginControlPaint(HWND window, UINT ctlColorMessage, PAINTSTRUCT& paintInfo);
