// Writing the removal plan file: UTF-16 little-endian behind the byte-order mark FF FE, with no
// terminating zero.
#pragma once

#include "foundation/strings.h"

// Creates path (replacing an old file, no sharing while written), writes FF FE and the text,
// and flushes it. Returns true when the whole plan is on disk; on false the file is deleted,
// so no cut plan can be carried out.
bool WritePlanFile(const WideString& path, const WideString& text);
// Adds text at the end of the existing plan at path. Returns true when all of it was written; on
// false the plan may end in a cut line, which the reader takes as one more token.
bool AppendToPlanFile(const WideString& path, const WideString& text);
