// Names that nothing exists under yet: a base directory, a prefix and a hexadecimal counter.
#pragma once

#include "foundation/strings.h"

// Returns base, plus "\" unless base already ends with "\" or "/" (an empty base gets it too),
// plus prefix and the lowest counter from 0 upwards, in lowercase hexadecimal without leading
// zeros, under which no file or directory exists. Never fails.
WideString MakeUniquePath(const WideString& base, const WideString& prefix);
// The same with narrow texts, asking the narrow system interface.
NarrowString MakeUniquePath(const NarrowString& base, const NarrowString& prefix);

// Returns MakeUniquePath of the system's temporary directory and prefix, or a null string when
// the system reports no temporary directory.
WideString SystemTempDirectory(const WideString& prefix);
