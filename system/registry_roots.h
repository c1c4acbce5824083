// The names by which the install configuration, the uninstall log and the removal plan name a
// registry root: the five full names and their short forms, matched exactly (case-sensitive,
// whole text).
#pragma once

#include "foundation/strings.h"
#include "system/registry_read.h"

// Returns true with *root set for a name of the table; false for any other text and for a null
// string, with *root untouched.
bool RegistryRootFromName(const NarrowString& name, RegistryRoot* root);
bool RegistryRootFromName(const WideString& name, RegistryRoot* root);
