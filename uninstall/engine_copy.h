// The engine for the executing run: a private copy of the product's runtime library in a
// folder of the temporary directory, so that the run can read and write the uninstall log
// while its plan deletes the product's own copy.
#pragma once

#include "foundation/strings.h"

// Copies "ixa.dll" from the engine location of programPath's product into a new folder of the
// temporary directory and binds the runtime from there (IXA_SHARED_PATH pointing at the copy,
// no configuration directory). Returns true with *folder set to the copy's folder; false with
// nothing bound and nothing left behind (the run then goes on without the engine).
bool BindEngineCopy(const WideString& programPath, WideString* folder);

// Unbinds the runtime and deletes the copy and its folder.
void ReleaseEngineCopy(const WideString& folder);
