// The directory whose component configuration a package's engine components are registered
// into. Process-wide; set by the install worker before each top-level package and kept
// afterwards. Included packages and sub-packages use the value of their top-level package.
#pragma once

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Returns the current component directory; empty when the package has no private one.
const WideString& ComponentDirectory();

// Sets the component directory for a top-level package element: empty unless its "ixa_model"
// is "private" (any letter case); then the expansion of its "ixa_dir", or a copy of the install
// directory when "ixa_dir" is missing or does not expand. A null package gives empty.
void SetComponentDirectory(IXmlElement* package);
