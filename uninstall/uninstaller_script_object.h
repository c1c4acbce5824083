// The script object "uninstaller" (class "UnInstaller-Script-Object") of one interactive run:
// what the uninstall window's script calls, and what the run keeps while the window is open
// (the payload it read and the window it made).
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"
#include "runtime/script_object_base.h"
#include "system/file_stream.h"
#include "system/module_image.h"

// The run's object. Engine objects it holds (archive, window) are released before the runtime
// is unbound (ReleaseRunObjects); the script host keeps a reference to the object itself until
// the engine library unloads.
class UninstallerScriptObject : public ScriptObjectBase {
 public:
  IArchive* archive = nullptr;   // the engine archive over the payload; counted
  ModuleImage* image = nullptr;  // the executable read into memory; owned
  FileStream* payload = nullptr; // read-only stream over the payload inside image; owned
  StringList selectedIds;        // PrepareToUninstall's IDs in call order, repeats kept
  IWindow* window = nullptr;     // the window "uninstall"; counted

  // Where the lists and the plan read and write; null: the system directory's files.
  WideString logPath;
  WideString workingCopyPath;
  WideString planPath;

  // Releases the archive and the window, then the payload stream and the module image.
  // Safe to repeat.
  void ReleaseRunObjects();

 protected:
  ~UninstallerScriptObject() override;
};

// Makes the object's script-object part, names it "uninstaller" with class
// "UnInstaller-Script-Object" and flags 0x10000, adds GetPackageList, GetPackageIDList,
// PrepareToUninstall and BeginUninstall with DispatchUninstallerMethod and publishes it.
// Returns true when published; false when there is no script host, the part cannot be made or
// the host refuses (the object is then unchanged apart from a part it may have gained).
bool RegisterUninstallerScriptObject(UninstallerScriptObject* object);
