// Looking for an open top-level window, for scripts that wait on another program.
#pragma once

#include "foundation/strings.h"

// Returns true when a top-level window with that class name and title exists; a null class or
// title matches any.
bool FindOpenWindow(const NarrowString& windowClass, const NarrowString& title);
