// The package action "link": a shell shortcut, with the folder it goes into.
#pragma once

#include "installer/execution_context.h"

// For each "link" element: expands "target", "path" and "workingdir" as paths and "description"
// as a text (its "/" stay as written, ExpandText), records the shortcut as a "file" record of
// the package, creates the shortcut's folder with its missing parents (recording each level it
// made as a "dir" record, deepest first, once per package) and saves the shortcut. An element
// whose "path" is missing, empty or does not expand does nothing. A shortcut that cannot be
// saved is silent; the next element follows. The shortcuts' records are saved, a run of them at
// a time, before the first of them is made (FilesAhead).
void RunLinkActions(const ExecutionContext& context);
