#include "uninstall/component_unregistration.h"

#include "runtime/engine_interfaces.h"
#include "runtime/held.h"
#include "runtime/runtime_loader.h"
#include "uninstall/uninstall_report.h"

namespace {

// The mode the installer registers the files of its packages with.
constexpr int32_t kPackageRegistrationMode = 2;

}  // namespace

bool UnregisterComponent(const WideString& path, const WideString& directory) {
  const CreateInstanceFunction factory = RuntimeFactory();
  if (!factory || path.Length() == 0) return false;
  void* object = nullptr;
  if (factory(&kRuntimeClass, &kRuntimeInterface, &object, nullptr) != 0 || !object) return false;
  const Held<IRuntime> runtime(static_cast<IRuntime*>(object));
  // Without a recorded directory (logs of earlier installers), mode 0 and no directory: the
  // runtime looks in its own configuration and beside the library.
  if (directory.Length() == 0) return runtime->RegisterComponent(0, path.Data(), 0, nullptr) == 0;
  return runtime->RegisterComponent(0, path.Data(), kPackageRegistrationMode, directory.Data()) == 0;
}

void UnregisterComponents(const StringList& paths, const StringList& directories,
                          StringList* failed) {
  for (int32_t i = 0; i < paths.Count(); ++i) {
    const WideString directory = i < directories.Count() ? directories[i] : WideString();
    if (UnregisterComponent(paths[i], directory)) {
      NoteUninstallStep(WideString::Formatted(u"component \"%s\" unregistered", paths[i].Data()));
      continue;
    }
    failed->Add(paths[i]);
    NoteUninstallStep(WideString::Formatted(
        u"component \"%s\": FAILED - the component runtime did not unregister it%s%s",
        paths[i].Data(), directory.Length() ? u" from " : u"",
        directory.Length() ? directory.Data() : u""));
  }
}
