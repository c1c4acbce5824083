// Where the uninstaller finds the engine installed with the product: in the folder "orrery"
// beside its executable, or beside the executable itself.
#pragma once

#include "foundation/strings.h"

// The two directories handed to BindRuntime; an empty string where nothing was found.
struct EngineLocation {
  WideString configurationDirectory;  // holds "ixalib.conf"
  WideString runtimeDirectory;        // holds "ixa.dll"
};

// Returns the part of programPath before its last "\" or "/": "" when that separator is the
// first character or the path is empty (null included), "." when the path has no separator.
WideString ProductDirectoryOf(const WideString& programPath);

// Returns the directories of productDirectory + "/orrery" when "ixa.dll" (or "ixalib.conf")
// exists there, else of productDirectory when it exists there, each file tested on its own.
// Both stay empty for an empty (or null) product directory: the paths would then name the
// root of the current drive, which is not where the product lives.
EngineLocation LocateInstalledEngine(const WideString& productDirectory);
