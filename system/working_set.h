// Giving memory back to the system after a large, short-lived allocation (a shell dialog).
#pragma once

// Asks the system to trim the current process's working set (minimum and maximum -1).
// Returns true when the system accepted it.
bool TrimWorkingSet();
