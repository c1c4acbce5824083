// Putting back a registry value that an install replaced, from the backup key below its key.
#pragma once

#include "foundation/registry_roots.h"
#include "foundation/strings.h"
#include "uninstall/plan_commands.h"

// Restores value (empty: the default value) of root\key from root\key\OrreryUIPrev with the
// saved type and bytes, then deletes the backup value, and the backup key once no value is left
// in it. The backup stays when the restore fails, so that nothing is lost.
// Returns kItemRemoved when restored; kItemAbsent when there is no backup of the value (nothing
// to restore; an empty backup key is still deleted); kItemFailed when the backup cannot be
// read or the value cannot be written.
ItemResult RevertRegistryValue(RegistryRoot root, const WideString& key, const WideString& value);

// Deletes the backup of value (empty: the default value) kept in root\key\OrreryUIPrev without
// restoring it, then the backup key once no value is left in it; root\key stays as it is.
// Returns kItemRemoved when the backup was deleted; kItemAbsent when there was none;
// kItemFailed when it could not be deleted.
ItemResult DropRegistryBackup(RegistryRoot root, const WideString& key, const WideString& value);
