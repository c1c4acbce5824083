#include "engine/ixa/registration.h"

#include "engine/ixa/conf_location.h"
#include "engine/ixa/library_conf.h"
#include "engine/ixa/pending_records.h"
#include "engine/ixa/runtime_state.h"
#include "foundation/dyn_array.h"
#include "runtime/component_library.h"
#include "runtime/engine_interfaces.h"
#include "system/file_operations.h"
#include "system/library.h"

namespace {

// Loads the library only to ask it for its classes; attach mode 0, since nothing of it is used
// beyond the list. With kept (may be null), a library that listed its classes is left loaded
// there, for the caller to hold or unload. Returns 0 with *classes filled, or
// kRegisterCannotLoad, or kRegisterNotComponent.
int32_t ListLibraryClasses(const WideString& path, ComponentLibrary* kept,
                           DynArray<Guid, 10>* classes) {
  ComponentLibrary library;
  if (LoadComponentLibrary(&library, path, 0, false) != kLibraryLoaded) return kRegisterCannotLoad;
  const ListClassesFunction list =
      reinterpret_cast<ListClassesFunction>(FindLibraryExport(library.module, "IxaListClasses"));
  int32_t result = kRegisterNotComponent;
  const int32_t count = list ? list(nullptr, 0) : -1;
  if (count >= 0) {
    classes->SetSize(count, true);
    // A list that shrank between the two calls leaves only what it wrote.
    const int32_t written = count ? list(&(*classes)[0], count) : 0;
    if (written < count) classes->SetSize(written < 0 ? 0 : written, true);
    result = 0;
  }
  if (result == 0 && kept)
    *kept = library;
  else
    UnloadComponentLibrary(&library);
  return result;
}

// The configuration that a registration with mode and directory writes, or empty.
int32_t TargetConf(int32_t mode, const WideChar* directory, WideString* confPath) {
  if (mode == 0) {
    *confPath = OwnConfPath();
    return confPath->Length() ? 0 : kRegisterNoTarget;
  }
  if (mode != 2) return kRegisterBadMode;
  const WideString named(directory);
  if (named.HasText()) {
    *confPath = ConfPathIn(named);
    return 0;
  }
  return SharedRuntimeConfPath(confPath) ? 0 : kRegisterNoTarget;
}

// Removes path's record from the configuration at confPath, deleting the file when no record
// is left. Returns 0 when removed, kNotRegistered when absent, or a failure.
int32_t RemoveFromConf(const WideString& confPath, const WideString& path) {
  LibraryConf conf;
  if (!ReadLibraryConf(confPath, &conf)) return kRegisterConfUnreadable;
  int32_t index = FindRecord(conf, path);
  if (index < 0) return kNotRegistered;
  for (; index >= 0; index = FindRecord(conf, path)) RemoveRecord(&conf, index);
  if (CountRecords(conf) == 0) return DeleteOneFile(confPath) ? 0 : kRegisterConfUnwritable;
  return WriteLibraryConf(confPath, conf) ? 0 : kRegisterConfUnwritable;
}

}  // namespace

int32_t RegisterLibrary(const WideChar* path, int32_t mode, const WideChar* directory) {
  const WideString given(path);
  if (!given.HasText()) return kRegisterNoPath;
  WideString confPath;
  const int32_t target = TargetConf(mode, directory, &confPath);
  if (target != 0) return target;
  const WideString full = AbsolutePath(given);
  DynArray<Guid, 10> classes;
  // Only a library registered into the own configuration is held (HoldListedLibrary), and only
  // once registered: the runtime's own directory goes only after shutdown, while a package's
  // library may be replaced or deleted by this process.
  ComponentLibrary listedLibrary;
  const int32_t listed = ListLibraryClasses(full, mode == 0 ? &listedLibrary : nullptr, &classes);
  if (listed != 0) return listed;

  LockHolder hold(RuntimeLock());
  // Any other configuration is written at once, and after the records kept for the own one,
  // so that the files change in the order of the registrations (and a write into the own
  // configuration through mode 2 keeps them).
  if (mode != 0) WritePendingRecords();
  LibraryConf conf;
  if (!ReadLibraryConf(confPath, &conf)) {
    UnloadComponentLibrary(&listedLibrary);
    return kRegisterConfUnreadable;
  }
  const Guid* served = classes.Count() ? &classes[0] : nullptr;
  if (mode == 0) {
    HoldListedLibrary(full, &listedLibrary);
    // Kept until the file is next needed on disk, so that registrations one after the other
    // write it once (pending_records.h). The read above still refuses a configuration that
    // cannot be read, at once.
    KeepPendingRecord(confPath, full, served, classes.Count());
    return 0;
  }
  ReplaceRecord(&conf, full, served, classes.Count());
  if (!WriteLibraryConf(confPath, conf)) return kRegisterConfUnwritable;
  if (SamePath(confPath, OwnConfPath())) ForgetOwnConf();
  return 0;
}

int32_t UnregisterLibrary(const WideChar* path, int32_t mode, const WideChar* directory) {
  const WideString given(path);
  if (!given.HasText()) return kRegisterNoPath;
  const WideString full = AbsolutePath(given);

  ReleaseListedLibrary(full);
  LockHolder hold(RuntimeLock());
  // Removal works on the files, so they first hold every registration made so far.
  WritePendingRecords();
  const WideString own = OwnConfPath();
  // Where a registration with the same mode and directory wrote its record; a mode 0
  // registration wrote the runtime's own configuration, which is cleaned anyway.
  WideString registered;
  if (mode != 2 || TargetConf(mode, directory, &registered) != 0) registered = WideString();
  const WideString places[] = {own, ConfPathBeside(full), registered};
  int32_t result = kNotRegistered;
  for (int place = 0; place < 3; ++place) {
    const WideString& confPath = places[place];
    bool seen = confPath.Length() == 0;
    for (int earlier = 0; earlier < place && !seen; ++earlier)
      seen = SamePath(places[earlier], confPath);
    if (seen) continue;
    const int32_t removed = RemoveFromConf(confPath, full);
    if (place == 0) ForgetOwnConf();
    if (removed < 0) return removed;
    if (removed == 0) result = 0;
  }
  return result;
}
