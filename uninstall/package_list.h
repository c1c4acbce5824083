// What the uninstall window lists: the packages of the uninstall log, by name and by ID, in
// the same document order, so that position i of one list belongs to position i of the other.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// Replaces *names with the "name" of every "package" in the log's "packages", in document
// order; a package without the attribute gives an empty string, so the positions stay aligned
// with ReadPackageIds. logPath null: the system directory's log. A replacement of the log cut
// short is recovered first; the log is read without sharing and never changed. Returns true
// when the log was read; on false (no log, locked, malformed, no "packages") *names is empty.
bool ReadPackageNames(StringList* names, const WideString& logPath = WideString());

// The same for the "ID" of every package.
bool ReadPackageIds(StringList* ids, const WideString& logPath = WideString());
