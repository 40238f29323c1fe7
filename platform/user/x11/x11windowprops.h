// What a top-level X window tells the window manager about itself: who it is, its title
// and icon, its size and place, and what kind of window it is.
#pragma once

#include "layer/resources.h"
#include "x11connection.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The program's name as WM_CLASS gives it: the instance (its file name in lower case) and
// the class (its file name).
struct ProgramClass {
  std::string instance;
  std::string className;
};
ProgramClass programClass(const std::string& programPath);

// Code page 1252 text as WM_NAME's Latin-1: the characters Latin-1 lacks become "?".
std::string latin1FromCp1252(const std::string& text);
// The _NET_WM_ICON value of the images: per image its width, its height and its pixels.
std::vector<long> netWmIcon(const std::vector<const ImagePixels*>& images);
// The same value handed to put in consecutive pieces of at most maxValues values (at least
// 3), so that a large icon group never needs one buffer of its whole size.
void netWmIconPieces(const std::vector<const ImagePixels*>& images, std::size_t maxValues,
                     const std::function<void(const std::vector<long>&)>& put);

// WM_CLASS, _NET_WM_PID, WM_CLIENT_MACHINE and the protocols the program answers
// (WM_DELETE_WINDOW, _NET_WM_PING).
void setIdentity(const X11Connection& connection, Window window, const ProgramClass& program);
// _NET_WM_NAME in UTF-8 and WM_NAME in Latin-1.
void setTitle(const X11Connection& connection, Window window, const std::string& titleCp1252);
// _NET_WM_ICON, sent in pieces (each appended to the last); deleted for no images.
void setIcon(const X11Connection& connection, Window window,
             const std::vector<const ImagePixels*>& images);
// WM_NORMAL_HINTS: the place the program chose (the frame's top-left, north-west gravity)
// and, unless resizable, the size as the only size.
void setPlacement(const X11Connection& connection, Window window, int x, int y, int width,
                  int height, bool resizable);
// The window's kind: a normal window with a taskbar entry, or a modal dialog transient for
// another window; the Motif hints offer close, move and (when asked) minimise, never
// maximise unless resizable.
struct WindowKind {
  bool dialog = false;
  Window transientFor = None;
  bool minimizeBox = false;
  bool resizable = false;
};
void setKind(const X11Connection& connection, Window window, const WindowKind& kind);
