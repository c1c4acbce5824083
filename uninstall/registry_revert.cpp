#include "uninstall/registry_revert.h"

#include "log/registry_backup.h"
#include "system/registry_key.h"

namespace {

// Deletes the backup key when no value is left in it.
void DropEmptyBackupKey(RegistryRoot root, const WideString& backupPath) {
  uint32_t values = 1;
  {
    RegistryKey backup;
    if (backup.Open(root, backupPath) != 0 || backup.CountValues(&values) != 0) return;
  }
  if (values != 0) return;
  RegistryKey rootKey;
  rootKey.UseRoot(root);
  rootKey.DeleteSubkey(backupPath);
}

// Opens the backup key: kItemRemoved when open, kItemAbsent when there is none, else
// kItemFailed.
ItemResult OpenBackup(RegistryRoot root, const WideString& backupPath, RegistryKey* backup) {
  const int32_t status = backup->Open(root, backupPath);
  if (status == kRegistryNotFound) return kItemAbsent;
  return status == 0 ? kItemRemoved : kItemFailed;
}

}  // namespace

ItemResult RevertRegistryValue(RegistryRoot root, const WideString& key, const WideString& value) {
  const WideString backupPath = BackupKeyPath(key);

  {
    RegistryKey backup;
    const ItemResult opened = OpenBackup(root, backupPath, &backup);
    if (opened != kItemRemoved) return opened;
    int32_t status = backup.FindValue(value);
    if (status == kRegistryNotFound) {
      backup.Close();
      DropEmptyBackupKey(root, backupPath);
      return kItemAbsent;
    }
    if (status != 0) return kItemFailed;

    RegistryKey target;
    if (target.Open(root, key) != 0 || backup.CopyValue(value, &target) != 0) return kItemFailed;
    backup.DeleteValue(value);
  }
  DropEmptyBackupKey(root, backupPath);
  return kItemRemoved;
}

ItemResult DropRegistryBackup(RegistryRoot root, const WideString& key, const WideString& value) {
  const WideString backupPath = BackupKeyPath(key);
  {
    RegistryKey backup;
    const ItemResult opened = OpenBackup(root, backupPath, &backup);
    if (opened != kItemRemoved) return opened;
    const int32_t status = backup.DeleteValue(value);
    if (status != 0 && status != kRegistryNotFound) return kItemFailed;
  }
  DropEmptyBackupKey(root, backupPath);
  return kItemRemoved;
}
