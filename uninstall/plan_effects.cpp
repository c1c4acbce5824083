#include "uninstall/plan_effects.h"

#include "foundation/registry_roots.h"
#include "system/directory_listing.h"
#include "system/file_operations.h"
#include "system/last_error.h"
#include "system/paths.h"
#include "system/registry_key.h"
#include "system/restart_removal.h"
#include "system/running_program.h"
#include "uninstall/registry_revert.h"
#include "uninstall/tree_removal.h"

namespace {

WideChar Folded(WideChar c) {
  if (c == u'/') return u'\\';
  return c >= u'a' && c <= u'z' ? static_cast<WideChar>(c - u'a' + u'A') : c;
}

// The log writes paths with either separator and in any case.
bool SamePath(const WideString& a, const WideString& b) {
  if (a.Length() == 0 || a.Length() != b.Length()) return false;
  for (uint32_t i = 0; i < a.Length(); ++i)
    if (Folded(a.Data()[i]) != Folded(b.Data()[i])) return false;
  return true;
}

// True when the directory's only entry (apart from "." and "..") is the file at filePath.
bool HoldsOnly(const WideString& directory, const WideString& filePath) {
  WideString pattern(directory);
  pattern.Append(u"\\*");
  DirectoryListing listing;
  ListedEntry entry;
  bool found = false;
  for (bool more = listing.Start(pattern, &entry); more; more = listing.Next(&entry)) {
    if (entry.name.Equals(WideString(u".")) || entry.name.Equals(WideString(u".."))) continue;
    if (found || entry.directory || !SamePath(JoinPath(directory, entry.name), filePath))
      return false;
    found = true;
  }
  return found;
}

SystemEffectsState* State(void* context) { return static_cast<SystemEffectsState*>(context); }

bool IsRunningProgram(SystemEffectsState* state, const WideString& path) {
  if (!state->runningProgramRead) {
    ReadRunningProgramPath(&state->runningProgram);
    state->runningProgramRead = true;
  }
  return SamePath(path, state->runningProgram);
}

ItemResult ByCode(int32_t status) {
  if (status == 0) return kItemRemoved;
  return status == kRegistryNotFound ? kItemAbsent : kItemFailed;
}

// A failure with the system's error of the step that failed, not of the checks after it.
ItemResult FailedWith(uint32_t error) {
  SetLastSystemError(error);
  return kItemFailed;
}

ItemResult DeleteFileEffect(void* context, const WideString& path) {
  if (path.Length() == 0) return kItemFailed;
  if (DeleteOneFile(path)) return kItemRemoved;
  const uint32_t error = LastSystemError();
  if (!PathExists(path)) return kItemAbsent;
  SystemEffectsState* state = State(context);
  // A running program's file cannot be deleted; the system deletes it after the restart.
  if (!IsRunningProgram(state, path)) return FailedWith(error);
  WideString file;
  WideString directory;
  const int scheduled = ScheduleRunningProgramRemoval(path, &file, &directory);
  if (scheduled == kScheduleFailed) return kItemFailed;
  state->scheduledFile = file;
  if (scheduled == kScheduledFileAndDirectory) state->scheduledDirectory = directory;
  return kItemScheduled;
}

ItemResult DeleteRegistryEffect(void* context, const WideString& rootName, const WideString& key,
                                const WideString& value) {
  RegistryRoot root;
  if (!RegistryRootFromName(rootName, &root)) return kItemFailed;
  if (value.Length() == 0) return ByCode(RemoveRegistryKeyTree(root, key));
  RegistryKey opened;
  const int32_t status = opened.Open(root, key);
  if (status != 0) return ByCode(status);
  return ByCode(opened.DeleteValue(value));
}

ItemResult RevertRegistryEffect(void* context, const WideString& rootName, const WideString& key,
                                const WideString& value) {
  RegistryRoot root;
  if (!RegistryRootFromName(rootName, &root)) return kItemFailed;
  return RevertRegistryValue(root, key, value);
}

// A key an install created goes only when it holds nothing: whatever is left in it (a value
// or a key of another program, or one the uninstall could not remove) keeps it.
ItemResult RemoveEmptyKeyEffect(void* context, const WideString& rootName, const WideString& key) {
  RegistryRoot root;
  if (!RegistryRootFromName(rootName, &root) || key.Length() == 0) return kItemFailed;
  {
    RegistryKey opened;
    int32_t status = opened.Open(root, key, RegistryAccess::kRead);
    if (status == kRegistryNotFound) return kItemAbsent;
    uint32_t subkeys = 0;
    uint32_t values = 0;
    if (status == 0) status = opened.CountContents(&subkeys, &values);
    if (status != 0) return FailedWith(static_cast<uint32_t>(status));
    if (subkeys != 0 || values != 0) return kItemKept;
  }
  RegistryKey parent;
  parent.UseRoot(root);
  const int32_t status = parent.DeleteSubkey(key);
  if (status == 0 || status == kRegistryNotFound) return ByCode(status);
  return FailedWith(static_cast<uint32_t>(status));
}

ItemResult DropBackupEffect(void* context, const WideString& rootName, const WideString& key,
                            const WideString& value) {
  RegistryRoot root;
  if (!RegistryRootFromName(rootName, &root)) return kItemFailed;
  return DropRegistryBackup(root, key, value);
}

ItemResult RemoveEmptyDirectoryEffect(void* context, const WideString& path) {
  if (path.Length() == 0) return kItemFailed;
  if (RemoveEmptyDirectory(path)) return kItemRemoved;
  return PathExists(path) ? kItemFailed : kItemAbsent;
}

ItemResult RemoveTreeEffect(void* context, const WideString& path) {
  if (path.Length() == 0) return kItemFailed;
  if (RemoveDirectoryTree(path)) return kItemRemoved;
  const uint32_t error = LastSystemError();
  if (!PathExists(path)) return kItemAbsent;
  // The running program's directory goes at the restart if its file is all that is left.
  const SystemEffectsState* state = State(context);
  if (SamePath(path, state->scheduledDirectory) && HoldsOnly(path, state->scheduledFile))
    return kItemScheduled;
  return FailedWith(error);
}

}  // namespace

PlanEffects SystemPlanEffects(SystemEffectsState* state) {
  PlanEffects effects{};
  effects.context = state;
  effects.deleteFile = DeleteFileEffect;
  effects.deleteRegistry = DeleteRegistryEffect;
  effects.revertRegistry = RevertRegistryEffect;
  effects.removeEmptyDirectory = RemoveEmptyDirectoryEffect;
  effects.removeTree = RemoveTreeEffect;
  effects.removeEmptyKey = RemoveEmptyKeyEffect;
  effects.dropBackup = DropBackupEffect;
  return effects;
}
