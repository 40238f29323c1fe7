#include "win32/console.h"

UINT GetConsoleOutputCP() { return 1252; }
