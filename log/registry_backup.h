// The backup of registry values that an install replaces: the old value of root\K lies in
// root\K\OrreryUIPrev under the same name, with its type and bytes as they were. The
// uninstaller puts it back from there.
#pragma once

#include <cstdint>

#include "foundation/registry_roots.h"
#include "foundation/strings.h"
#include "log/registry_calls.h"

// The backup key of root\keyPath: keyPath followed by "\OrreryUIPrev", or "OrreryUIPrev" alone
// for a value directly below the root (an empty or null keyPath).
WideString BackupKeyPath(const WideString& keyPath);

// What a backup changed, so that it can be taken back when the write it prepared fails.
struct BackupMade {
  bool keyCreated = false;   // the backup key did not exist before
  bool valueStored = false;  // the old value was stored in it now
};

// Saves the current value called valueName (null: the default value) of root\keyPath in the
// backup key, unless the backup key already holds a value of that name (kept: it is the
// original from an earlier install). Returns 0 when the value is saved or there is nothing to
// save (the key cannot be opened, the value cannot be read, a backup exists); otherwise the
// system's error code, with *message set to "Error : Could not store old value.\n" and the
// system's text, and nothing of the backup left. *message is untouched on success. *made says
// what was changed (nothing on failure).
int32_t BackUpRegistryValue(const RegistryCalls& calls, RegistryRoot root,
                            const WideString& keyPath, const WideString& valueName,
                            NarrowString* message, BackupMade* made);

// Takes back what BackUpRegistryValue made: the stored value, then the backup key it created.
// Failures are not reported; *made is cleared.
void TakeBackBackup(const RegistryCalls& calls, RegistryRoot root, const WideString& keyPath,
                    const WideString& valueName, BackupMade* made);
