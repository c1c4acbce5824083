#include "installer/engine_environment.h"

#include <cstddef>

#include "installer/component_registration.h"
#include "installer/held_library.h"
#include "installer/payload.h"
#include "runtime/runtime_loader.h"
#include "system/environment.h"
#include "system/file_operations.h"
#include "system/file_stream.h"
#include "system/library.h"
#include "system/message_box.h"
#include "system/paths.h"
#include "system/private_directory.h"
#include "system/temp_directory.h"

namespace {

struct EngineLibrary {
  const WideChar* entry;  // the payload entry
  const WideChar* file;   // the file in the temporary directory
};

// In the order of unpacking; the runtime comes first, the others are registered in this order.
const EngineLibrary kEngineLibraries[] = {
    {u"orrery_ixa", u"ixa.dll"},         {u"orrery_conduit", u"conduit.dll"},
    {u"orrery_lattice", u"lattice.dll"}, {u"orrery_lamina", u"lamina.dll"},
    {u"orrery_pictor", u"pictor.dll"},   {u"orrery_oml", u"oml.dll"},
};

const WideChar kDirectoryPrefix[] = u"orrytmp~";
constexpr size_t kLibraryCount = sizeof kEngineLibraries / sizeof kEngineLibraries[0];

WideString gEngineTempDirectory;
// The "<drive root>orrery_temp" folder (no trailing "\") when this run made it for the fallback,
// else null: cleanup removes it again once it is empty, and never what other runs or users put
// there.
WideString gMadeFallbackFolder;
// Each library held open from its writing until cleanup (see held_library.h).
FileStream gHeldLibraries[kLibraryCount];

void ShowError(const NarrowString& text) { ShowMessageBox(NarrowString("Error"), text, kBoxOk); }

// The first three characters of path: its drive root, such as "C:\".
WideString DriveRoot(const WideString& path) { return path.Mid(0, 3); }

// Makes a new private "orrytmp~<16 random hex digits>" directory in parent, which must exist.
bool CreateRunDirectory(const WideString& parent, WideString* directory) {
  return CreateRandomPrivateDirectory(parent, WideString(kDirectoryPrefix), directory);
}

// Makes the run's directory in "<drive root>orrery_temp\" of the current directory's drive,
// making that folder when it is missing. Returns true with *directory set (and *madeFolder when
// the folder was made now); false (outputs untouched) after the message when the current
// directory cannot be read, or silently when nothing can be made there.
bool CreateFallbackDirectory(WideString* directory, WideString* madeFolder) {
  WideString current;
  if (!GetCurrentPath(&current)) {
    ShowError(NarrowString("Failed to fetch current path information"));
    return false;
  }
  const WideString folder = WideString::Formatted(u"%sorrery_temp", DriveRoot(current).Data());
  const bool existed = PathExists(folder);
  if (CreateDirectoryPath(folder) == 0) return false;
  if (!CreateRunDirectory(folder, directory)) {
    if (!existed) RemoveEmptyDirectory(folder);
    return false;
  }
  if (!existed) *madeFolder = folder;
  return true;
}

// Makes the run's directory in the system's temporary directory, else through the fallback.
bool CreateEngineDirectory(WideString* directory, WideString* madeFolder) {
  WideString temp;
  if (!ReadTempDirectory(&temp) || temp.Length() == 0) {
    ShowError(NarrowString::Formatted("Invalid temporary path returned by system (%s)", ""));
  } else {
    // A temporary directory that is missing is made (as far as an ancestor exists).
    WideString parent = temp;
    const WideChar last = parent.Data()[parent.Length() - 1];
    if (parent.Length() > 3 && (last == u'\\' || last == u'/'))
      parent = parent.Mid(0, static_cast<int>(parent.Length()) - 1);
    if (CreateDirectoryPath(parent) > 0 && CreateRunDirectory(temp, directory)) return true;
  }
  return CreateFallbackDirectory(directory, madeFolder);
}

// Points the runtime at the directory. If either variable cannot be set the runtime's search
// could bind another installed engine, so that is a failure.
bool SetEngineVariables(const WideString& directory) {
  const WideString shared = WideString::Formatted(u"%s\\ixa.dll", directory.Data());
  const WideString library = WideString::Formatted(u"%s\\ixalib.conf", directory.Data());
  return SetEnvironmentText(u"IXA_SHARED_PATH", shared.Data()) &&
         SetEnvironmentText(u"IXA_LIBRARY_PATH", library.Data());
}

// Writes library i out of the payload archive into the directory and holds it.
bool UnpackLibrary(const WideString& directory, size_t i) {
  IArchive* archive = PayloadArchiveInstance();
  if (!archive) return false;
  uint8_t* bytes = nullptr;
  const uint32_t size = archive->ReadEntry(NarrowString(kEngineLibraries[i].entry).Data(), &bytes);
  if (size == 0) return false;
  const bool held = WriteHeldLibrary(JoinPath(directory, WideString(kEngineLibraries[i].file)),
                                     bytes, size, &gHeldLibraries[i]);
  archive->FreeEntryBuffer(bytes);
  return held;
}

void ReleaseHeldLibraries() {
  for (FileStream& held : gHeldLibraries) held.Close();
}

}  // namespace

bool SetupEngineEnvironment() {
  WideString directory;
  WideString madeFolder;
  if (!CreateEngineDirectory(&directory, &madeFolder)) return false;
  gEngineTempDirectory = directory;
  gMadeFallbackFolder = madeFolder;
  // Libraries of the engine that import each other find one another here, now that the
  // current directory is out of the search.
  AddTrustedLibraryDirectory(directory);

  if (!SetEngineVariables(directory)) return false;
  for (size_t i = 0; i < kLibraryCount; ++i)
    if (!UnpackLibrary(directory, i)) return false;
  // The runtime directory is the one place searched first and alone when it holds the runtime,
  // whatever the environment or the registry say.
  if (!BindRuntime(nullptr, directory.Data())) return false;
  // Registration moves the current directory into the engine directory. A process started
  // later would inherit it (a payload program's children, Wine's menu builder behind a shortcut)
  // and hold the directory open without delete sharing, so that cleanup could not remove it
  // while that process lives; the current directory is therefore put back.
  WideString previous;
  const bool known = GetCurrentPath(&previous);
  // A refused registration shows its own message; the engine may still run without it.
  for (size_t i = 1; i < kLibraryCount; ++i)
    RegisterComponent(JoinPath(directory, WideString(kEngineLibraries[i].file)), nullptr, 0);
  if (!known || !SetCurrentPath(previous)) SetCurrentPath(DriveRoot(directory));
  return true;
}

void CleanupEngineEnvironment() {
  UnbindRuntime();
  ReleaseHeldLibraries();
  if (gEngineTempDirectory.IsNull()) return;
  WideString current;
  if (GetCurrentPath(&current)) SetCurrentPath(DriveRoot(current));
  DeleteDirectoryTree(gEngineTempDirectory, true);
  if (!gMadeFallbackFolder.IsNull()) RemoveEmptyDirectory(gMadeFallbackFolder);
  gEngineTempDirectory.Release();
  gMadeFallbackFolder.Release();
}

WideString EngineTempDirectory() { return gEngineTempDirectory; }
