// Whether the system has file operations waiting for its next start.
#pragma once

#include "foundation/strings.h"

// Returns true when operations are pending. The NT family keeps them in the value
// "PendingFileRenameOperations" of HKLM\System\CurrentControlSet\Control\Session Manager (any
// type and size, an empty one included); the Windows 9x family in windowsDirectory\wininit.ini
// (see WininitHasRenames). The family comes from the process-wide version record. False when
// the key, the value or the file is missing or cannot be read.
bool RestartPending(const WideString& windowsDirectory);

// Returns true when the text of a wininit.ini holds a "[rename]" section (name A-Z folded)
// with at least one entry line: a line with "=" that is not a ";" comment. The file is
// emptied by the system once it has carried the entries out.
bool WininitHasRenames(const char* text, uint32_t length);
