#include "log/registry_backup.h"

#include "log/log_schema.h"
#include "system/registry_key.h"

namespace {

int32_t StoreFailed(const RegistryCalls& calls, int32_t code, NarrowString* message) {
  return RegistryWriteFailed(calls, "Error : Could not store old value.\n", code, message);
}

}  // namespace

WideString BackupKeyPath(const WideString& keyPath) {
  WideString path(keyPath.IsNull() ? WideString(u"") : keyPath);
  // A key path of the root itself has no separator to lead the backup key's name.
  if (path.Length() == 0) {
    path.AppendConverting(kBackupKeySuffix + 1);
    return path;
  }
  path.AppendConverting(kBackupKeySuffix);
  return path;
}

int32_t BackUpRegistryValue(const RegistryCalls& calls, RegistryRoot root,
                            const WideString& keyPath, const WideString& valueName,
                            NarrowString* message, BackupMade* made) {
  *made = BackupMade();
  uint32_t type = 0;
  RegistryBytes old;
  // A key that cannot be opened or a value that cannot be read has nothing to save.
  if (calls.readValue(calls.context, root, keyPath, valueName, &type, &old) != 0) return 0;
  const WideString backupPath = BackupKeyPath(keyPath);
  uint32_t disposition = 0;
  int32_t status = calls.createKey(calls.context, root, backupPath, &disposition, nullptr);
  if (status != 0) return StoreFailed(calls, status, message);
  made->keyCreated = disposition == kKeyCreated;
  status = calls.findValue(calls.context, root, backupPath, valueName);
  if (status == 0) return 0;
  if (status == kRegistryNotFound)
    status = calls.writeBytes(calls.context, root, backupPath, valueName, type, old.begin(),
                              static_cast<uint32_t>(old.Count()), nullptr);
  if (status != 0) {
    TakeBackBackup(calls, root, keyPath, valueName, made);
    return StoreFailed(calls, status, message);
  }
  made->valueStored = true;
  return 0;
}

void TakeBackBackup(const RegistryCalls& calls, RegistryRoot root, const WideString& keyPath,
                    const WideString& valueName, BackupMade* made) {
  const WideString backupPath = BackupKeyPath(keyPath);
  const bool valueGone =
      !made->valueStored ||
      calls.deleteValue(calls.context, root, backupPath, valueName) == 0;
  // The key was made for this value alone; with the value gone it holds nothing.
  if (made->keyCreated && valueGone) calls.deleteKey(calls.context, root, backupPath);
  *made = BackupMade();
}
