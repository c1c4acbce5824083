// The package action "font": installs a font file and adds it to the system's font table.
#pragma once

#include "installer/execution_context.h"

// For each "font" element with a "dest" and a "source" that expand and a "description":
// records the destination in the package record, writes the payload entry named by the
// expanded source to it, counts it in the shared list (fonts are always shared) and adds it to
// the font table. An element missing any of the three does nothing. No progress is reported.
// The fonts' records are saved, a run of them at a time, before the first is written
// (FilesAhead).
void RunFontActions(const ExecutionContext& context);
