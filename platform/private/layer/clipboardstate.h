// The clipboard's state inside the layer. Not for lib/ or app/.
#pragma once

// Closes a clipboard left open and frees what it holds; for the start of a test.
void resetClipboard();
