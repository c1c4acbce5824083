// Unregistering a component library from the engine's component runtime, the counterpart of
// the installer's registration of a "file" with "ixareg".
#pragma once

#include "foundation/strings.h"

// Asks the runtime object to unregister the component file at path. Returns true when the
// runtime reports success; false when no runtime object can be made or the runtime refuses.
bool UnregisterComponent(const WideString& path);
