// The platform test behind every narrow/wide choice of the system calls.
#pragma once

// Returns true unless the system reports the Windows 9x family; false also when the version
// query fails. Asks the system on every call.
bool IsWidePlatform();
