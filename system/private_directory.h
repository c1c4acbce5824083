// A directory that only the installing account and the administrators may enter.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

enum class PrivateDirectoryResult {
  kCreated,  // made now by this call
  kExists,   // something is there under the name already; it is not touched
  kFailed,   // any other failure (no parent, no rights, no security descriptor), reason in
             // LastSystemError()
};

// Creates the directory path, whose parent must exist; never takes over one that is there.
// On the NT family it is made with a protected access list (nothing inherited from the parent)
// that lets in only the process's user and the Administrators group, each with full access that
// everything made inside inherits; when that list cannot be built the directory is not made.
// The 9x family has no access lists: there the directory is made plainly.
PrivateDirectoryResult CreatePrivateDirectory(const WideString& path);

// Makes a new private directory (as CreatePrivateDirectory does) in parent, which must exist,
// named prefix followed by 16 random hexadecimal digits, so that nobody can prepare it in
// advance; a name that is taken is never used, another is tried a few times. Returns true with
// *directory set.
bool CreateRandomPrivateDirectory(const WideString& parent, const WideString& prefix,
                                  WideString* directory);

// The security descriptor that CreatePrivateDirectory gives on the NT family, in self-relative
// form, for examining it (a file system may keep access lists only in part, as Wine's does).
// False (and *bytes untouched) on the 9x family or when it cannot be built.
bool BuildPrivateDescriptor(DynArray<uint8_t, 256>* bytes);
