// The package action "runprocess": runs a program carried in the payload.
#pragma once

#include "installer/execution_context.h"

// For each "runprocess" element: extracts and starts the payload entry named by the expanded
// "application" with "options" as its arguments, waiting for it when "wait" is true. A program
// that cannot be run (or is stopped after the wait limit) shows the element's "error" text in a
// box captioned "Error"; the next element follows. Reports 0.0 before the first element and
// each element's share of the list after it.
void RunProcessActions(const ExecutionContext& context);
