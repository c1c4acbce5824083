// The package actions that work on files and directories: "delete", "mkdir" and "file".
// Each runs all elements of its kind in the context's package; a failing element is skipped
// quietly and the next one follows.
#pragma once

#include "installer/execution_context.h"

// "delete": deletes the file named by "dest" (a path). Nothing is recorded; a missing, locked or
// read-only file is left alone.
void RunDeleteActions(const ExecutionContext& context);

// "mkdir": creates the directory named by "dest" with its missing parents and records a
// "mkdir" record with "path" and "confirm" in the package record, whether or not the directory
// existed before, and a "dir" record for every parent level made now; all are in the saved log
// before the first new level is made.
void RunMkdirActions(const ExecutionContext& context);

// "file": writes the payload entry "source" to "dest", recording the file in the package
// record, a "shared" file in the shared list, and registering an "ixareg" file as a component
// into ComponentDirectory(). Reports each element's share of the list as progress, except for
// an element without "dest". The records of a run of files are saved before the first of them
// is written (FilesAhead), so that no written file is missing from the saved log.
void RunFileActions(const ExecutionContext& context);
