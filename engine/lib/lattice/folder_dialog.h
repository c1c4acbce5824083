// The folder dialog: the shell's folder browser behind the engine's dialog interface.
#pragma once

#include "runtime/engine_interfaces.h"

// 0 and a new dialog (one reference) for kFolderDialogInterface; kNoInterface otherwise, -2
// with an outer object, -1 out of memory; *out null on failure.
int32_t CreateFolderDialog(const Guid& iid, void** out, IObject* outer);
