// Compiles as a source of app/ does, but asks for a header of the layer's own. It must not
// compile: the layer's headers are not on the include path of lib/, app/ and examples/.
#include "layer/windowtable.h"

bool boundaryLayerProbe(HWND window) { return findWindow(window) != nullptr; }
