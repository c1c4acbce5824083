// Putting a finished file in place of another.
#pragma once

#include "foundation/strings.h"

// Moves source onto target, replacing target when it exists; on the NT family one system move
// that never leaves target half-written. Returns true when source now stands at target; on
// failure both files are as they were, except on systems without a replacing move (the 9x
// family), where target may already be deleted while source survives.
bool ReplaceFileWith(const WideString& target, const WideString& source);
