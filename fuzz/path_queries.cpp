// Whether a path exists, for the fuzz targets whose code asks the machine: nothing does, so
// every run starts from the same empty disk.
#include "system/paths.h"

bool PathExists(const WideString&) { return false; }
int PathKind(const WideString&) { return kPathMissing; }
