#include "runtime/runtime_loader.h"

#include <new>

#include "runtime/held.h"
#include "system/environment.h"
#include "system/library.h"
#include "system/paths.h"

namespace {

// One binding per process; written only on the main thread before and after the other threads.
ComponentLibrary* g_runtimeLibrary = nullptr;
CreateInstanceFunction g_factory = nullptr;
uint8_t g_shutdownNeeded = 0;

// A new runtime object from factory (one reference), or null when the factory refuses.
IRuntime* CreateRuntimeObject(CreateInstanceFunction factory) {
  void* object = nullptr;
  if (factory(&kRuntimeClass, &kRuntimeInterface, &object, nullptr) != 0) return nullptr;
  return static_cast<IRuntime*>(object);
}

void DestroyLibrary(ComponentLibrary* library) {
  UnloadComponentLibrary(library);
  delete library;
}

}  // namespace

bool BindRuntime(const WideChar* configurationDirectory, const WideChar* runtimeDirectory) {
  if (g_factory) return false;

  WideString path = FindRuntimeLibrary(runtimeDirectory);
  if (!path.HasText()) {
    // The system's search for a bare name takes in the current directory and the user's PATH.
    if (!UserWritablePlacesSearched()) return false;
    path.Assign(u"ixa");
  }

  ComponentLibrary* library = new (std::nothrow) ComponentLibrary;
  if (!library) return false;
  if (LoadComponentLibrary(library, path, 1, false) != kLibraryLoaded) {
    delete library;
    return false;
  }

  const CreateInstanceFunction factory =
      reinterpret_cast<CreateInstanceFunction>(FindLibraryExport(library->module, "OCreateInstance"));
  if (!factory) {
    DestroyLibrary(library);
    return false;
  }

  SetEnvironmentText(u"IXA_SHARED_PATH", ResolvePath(WideString(u"."), path).Data());

  // A runtime that cannot even make its own runtime object cannot serve anything else either.
  {
    Held<IRuntime> runtime(CreateRuntimeObject(factory));
    if (!runtime) {
      DestroyLibrary(library);
      return false;
    }
    if (configurationDirectory && *configurationDirectory)
      runtime->SetConfigurationDirectory(configurationDirectory);
    g_shutdownNeeded = runtime->Initialise() == 1 ? 1 : 0;
  }

  g_runtimeLibrary = library;
  g_factory = factory;
  return true;
}

bool UnbindRuntime() {
  if (!g_factory) return false;
  if (g_shutdownNeeded) {
    // Without a runtime object there is nothing to shut down; unloading still goes ahead.
    Held<IRuntime> runtime(CreateRuntimeObject(g_factory));
    if (runtime) runtime->Shutdown();
    g_shutdownNeeded = 0;
  }
  g_factory = nullptr;
  DestroyLibrary(g_runtimeLibrary);
  g_runtimeLibrary = nullptr;
  return true;
}

CreateInstanceFunction RuntimeFactory() { return g_factory; }
