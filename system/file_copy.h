// Copying one file whole. Wide system call on the NT family, narrow one (paths converted) on
// the 9x family.
#pragma once

#include "foundation/strings.h"

// Copies source to target, replacing a target that exists. Returns true when the copy is
// complete; on false target may be missing or partly written (the system removes a copy it
// could not finish where it can), and the caller must not use it.
bool CopyFileReplacing(const WideString& source, const WideString& target);
