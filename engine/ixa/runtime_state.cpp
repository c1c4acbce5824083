#include "engine/ixa/runtime_state.h"

#include "engine/ixa/conf_location.h"
#include "engine/ixa/library_conf.h"
#include "engine/ixa/pending_records.h"
#include "foundation/dyn_array.h"
#include "runtime/component_library.h"
#include "system/library.h"

namespace {

struct LoadedLibrary {
  WideString path;
  ComponentLibrary library;
  CreateInstanceFunction create = nullptr;
};

struct RuntimeState {
  void* module = nullptr;
  WideString configurationDirectory;
  bool confRead = false;
  LibraryConf conf;
  DynArray<LoadedLibrary, 4> loaded;
  DynArray<LoadedLibrary, 4> listed;  // held from their registration (no factory)
};

// Unloads the libraries, the last loaded first, and empties the list.
void UnloadAll(DynArray<LoadedLibrary, 4>* libraries) {
  for (int32_t i = libraries->Count() - 1; i >= 0; --i)
    UnloadComponentLibrary(&(*libraries)[i].library);
  libraries->SetSize(0, true);
}

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

// Reads the runtime's own configuration unless it is current. Returns false when it exists
// but cannot be read.
bool EnsureConf(RuntimeState& state) {
  if (state.confRead) return true;
  const WideString path = OwnConfPath();
  LibraryConf conf;
  if (path.Length() && !ReadLibraryConf(path, &conf)) return false;
  state.conf = conf;
  state.confRead = true;
  return true;
}

// The path of the newest record that lists classId, or a null string.
WideString ServingLibrary(const LibraryConf& conf, const Guid& classId) {
  for (int32_t i = conf.lines.Count() - 1; i >= 0; --i) {
    const ConfLine& line = conf.lines[i];
    if (!line.isRecord || line.removed) continue;
    for (int32_t c = 0; c < line.classCount; ++c)
      if (conf.classes[line.firstClass + c] == classId) return line.path;
  }
  return WideString();
}

// The factory of the library at path, loading the library on first use; null when it cannot
// be loaded or has no "OCreateInstance".
CreateInstanceFunction FactoryOf(RuntimeState& state, const WideString& path) {
  for (int32_t i = 0; i < state.loaded.Count(); ++i)
    if (SamePath(state.loaded[i].path, path)) return state.loaded[i].create;
  LoadedLibrary entry;
  entry.path = path;
  if (LoadComponentLibrary(&entry.library, path, 1, false) != kLibraryLoaded) return nullptr;
  entry.create = reinterpret_cast<CreateInstanceFunction>(
      FindLibraryExport(entry.library.module, "OCreateInstance"));
  if (!entry.create) {
    UnloadComponentLibrary(&entry.library);
    return nullptr;
  }
  state.loaded.Add(entry);
  return entry.create;
}

}  // namespace

CriticalSection& RuntimeLock() {
  static CriticalSection lock;
  return lock;
}

void SetRuntimeModule(void* module) { State().module = module; }

int32_t SetRuntimeConfigurationDirectory(const WideChar* directory) {
  LockHolder hold(RuntimeLock());
  State().configurationDirectory.Assign(directory);
  ForgetOwnConf();
  return 0;
}

WideString OwnConfPath() {
  LockHolder hold(RuntimeLock());
  return RuntimeConfPath(State().configurationDirectory, State().module);
}

void ForgetOwnConf() {
  LockHolder hold(RuntimeLock());
  State().confRead = false;
  State().conf = LibraryConf();
}

int32_t CreateFromComponents(const Guid& classId, const Guid& iid, void** out, IObject* outer) {
  *out = nullptr;
  CreateInstanceFunction create;
  {
    LockHolder hold(RuntimeLock());
    RuntimeState& state = State();
    if (!WritePendingRecords()) return kConfUnwritable;
    if (!EnsureConf(state)) return kConfUnreadable;
    const WideString path = ServingLibrary(state.conf, classId);
    if (path.IsNull()) return kClassNotServed;
    create = FactoryOf(state, path);
    if (!create) return kLibraryUnavailable;
  }
  // Called outside the lock: a library's factory may itself create objects through ours.
  return create(&classId, &iid, out, outer);
}

void HoldListedLibrary(const WideString& path, ComponentLibrary* library) {
  LockHolder hold(RuntimeLock());
  DynArray<LoadedLibrary, 4>& listed = State().listed;
  for (int32_t i = 0; i < listed.Count(); ++i) {
    if (SamePath(listed[i].path, path)) {
      UnloadComponentLibrary(library);
      return;
    }
  }
  LoadedLibrary entry;
  entry.path = path;
  entry.library = *library;
  library->module = nullptr;
  listed.Add(entry);
}

void ReleaseListedLibrary(const WideString& path) {
  LockHolder hold(RuntimeLock());
  DynArray<LoadedLibrary, 4>& listed = State().listed;
  for (int32_t i = listed.Count() - 1; i >= 0; --i) {
    if (!SamePath(listed[i].path, path)) continue;
    UnloadComponentLibrary(&listed[i].library);
    const int32_t last = listed.Count() - 1;
    if (i != last) listed[i] = listed[last];
    listed.RemoveLast();
  }
}

int32_t ShutdownComponents() {
  LockHolder hold(RuntimeLock());
  // The last moment the runtime can bring what it was told to register onto disk.
  const bool written = WritePendingRecords();
  RuntimeState& state = State();
  UnloadAll(&state.loaded);
  // After the factory's own loads, so that a library's attach count ends before it goes.
  UnloadAll(&state.listed);
  ForgetOwnConf();
  return written ? 0 : kConfUnwritable;
}
