#include "devicelink/pelmex_global.h"

// The mtc control lives in this folder.
PELMEX_EXPORT int pelmexPlaceholder() { return 0; }
