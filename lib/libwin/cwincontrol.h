// CWinControl: the common base of the framework's child objects, the elements placed in a
// window (texts, buttons, the status bar) and the menu objects. It adds nothing to
// CWindowBase; it names the family.
#pragma once

#include "libwin/cwindowbase.h"

class CWinControl : public CWindowBase {};
