// Compiles as a source of app/ does: the Win32-shaped declarations and the framework are in
// reach. Built with everything, so that the failure of layer_probe.cpp can only come from
// the header it asks for.
#include "libwin/cwindialog.h"
#include "win32/window.h"
#include "win32/zentik.h"

BOOL boundaryPublicProbe() { return IsWindow(nullptr) || ConnectDisplay(); }
