// Running programs carried in the payload: they are written into the extraction directory and
// started there, optionally waiting for them to end.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// The process-wide directory payload programs are written into; null until set (and nothing
// runs while it is null). Setting a null string disables running again.
void SetExtractionDirectory(const WideString& directory);
// Returns the current extraction directory (null when not set).
WideString ExtractionDirectory();

// How long RunPayloadProgram waits for a program before terminating it, in milliseconds;
// thirty minutes (kProgramWaitLimitMs) unless a test shortened it. Returns the previous limit.
uint32_t SetPayloadProgramWaitLimit(uint32_t limitMs);

// Writes the payload entry named application to extraction directory + "\" + application and
// starts it with the command line: the quoted path followed by options unchanged (they bring
// their own leading blank). With wait, waits up to the limit and terminates a program that runs
// longer. Returns true when the program was started and, with wait, ended within the limit;
// false when no extraction directory is set, the name leaves that directory, the entry cannot be written, the program cannot
// be started or it was terminated. The extracted file stays in every case.
bool RunPayloadProgram(const WideString& application, const WideString& options, bool wait);
